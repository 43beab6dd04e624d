#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "bench_case.h"

namespace calc::bench {
std::vector<BenchCase> Benchmarks();
}
#if QUENLOR_NATIVE_COMPARISON
namespace calc_native::bench {
std::vector<BenchCase> Benchmarks();
}
#endif

// Every case twice where the native type exists, one right after the other, so that both forms
// run under the same conditions.
int main(int argc, char** argv) {
  const std::vector<BenchCase> software = calc::bench::Benchmarks();
#if QUENLOR_NATIVE_COMPARISON
  const std::vector<BenchCase> native = calc_native::bench::Benchmarks();
#endif
  for (std::size_t i = 0; i < software.size(); ++i) {
#if QUENLOR_NATIVE_COMPARISON
    benchmark::RegisterBenchmark((native[i].name + "/native").c_str(), native[i].run);
#endif
    benchmark::RegisterBenchmark((software[i].name + "/software").c_str(), software[i].run);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
