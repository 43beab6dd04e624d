/*
 * Walks a candidate income towards a target tax, halving the step whenever the tax crosses the
 * target.
 */
#include "literal_walk.h"

#include "calc/extended.h"
#include "calc/tax_schedule.h"

namespace test {

LiteralWalk WalkLiterally(double target, bool stop_on_stall, std::vector<double>* candidates,
                          WalkState start) {
  double x = start.candidate;
  double step = start.step;
  int direction = start.direction;
  std::int64_t passes = 0;
  // From the default step, the 18th reversal ends the walk: 20000 / 2^17 is about 0.153, 20000 /
  // 2^18 about 0.076.
  while (step > 0.1) {
    if (candidates != nullptr) candidates->push_back(x);
    const double tax = calc::YearTax(x);
    ++passes;
    if (tax == target) return {x, passes, false};
    bool reversed = false;
    if (tax > target && direction == +1) {
      direction = -1;
      step = step / 2;
      reversed = true;
    } else if (tax < target && direction == -1) {
      direction = +1;
      step = step / 2;
      reversed = true;
    }
    const double next = (calc::Extended(x) + calc::Extended(direction * step)).RoundToDouble();
    if (stop_on_stall && !reversed && next == x) return {x, passes, true};
    x = next;
  }
  // This x was moved after the last YearTax call, so its own tax is untested.
  return {x, passes, false};
}

}  // namespace test
