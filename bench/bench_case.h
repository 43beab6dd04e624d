#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

// One benchmark of the core, written once and compiled against each arithmetic, so that the
// program can register the two forms of every case side by side.
struct BenchCase {
  std::string name;
  std::function<void(benchmark::State&)> run;
};
