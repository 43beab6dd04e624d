#pragma once

#include <cstdint>
#include <vector>

namespace test {

struct LiteralWalk {
  double income;
  std::int64_t passes;  // evaluations of YearTax
  bool stalled;         // ended at a pass that neither reversed nor moved the candidate
};

struct WalkState {
  double candidate = 40000;
  double step = 20000;
  int direction = +1;
};

// The reverse search exactly as its steps read, pass by pass, with no bound: the reference for
// the fast search. With stop_on_stall it also ends at the first pass that neither reverses nor
// moves the candidate (the walk would repeat that pass forever). It can start from a later
// state of the walk.
LiteralWalk WalkLiterally(double target, bool stop_on_stall = false,
                          std::vector<double>* candidates = nullptr, WalkState start = {});

}  // namespace test
