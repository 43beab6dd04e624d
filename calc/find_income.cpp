#include "calc/find_income.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "calc/extended.h"
#include "calc/first_reaching.h"
#include "calc/tax_schedule.h"

namespace calc {

namespace {

// Passes walked one by one before a stretch is treated as a run: the final approach after each
// reversal takes only a few passes, and walking them is cheaper than planning a jump.
constexpr int kLiteralPasses = 4;

[[gnu::always_inline]] inline Amount Move(Amount candidate, int direction, Amount step) {
  return (Extended(candidate) + Extended(direction * step)).RoundToDouble();
}

// A rough inverse of YearTax, from the exact piecewise-linear schedule; it only seeds the
// search inside a run, so its error costs a few evaluations, never a wrong candidate.
double EstimateIncome(Amount target) {
  struct Piece {
    double from_income, from_tax, slope;
  };
  static constexpr Piece kPieces[] = {
      {100000, 25583.0 + 1.0 / 3, 0.35},
      {60000, 12250, 1.0 / 3},
      {50000, 9250, 0.30},
      {30000, 3916.0 + 2.0 / 3, 4.0 / 15},
      {15000, 1416.0 + 2.0 / 3, 1.0 / 6},
      {10000, 666.0 + 2.0 / 3, 0.15},
      {5000, 250, 1.0 / 12},
  };
  for (const Piece& piece : kPieces) {
    if (target >= piece.from_tax) return piece.from_income + (target - piece.from_tax) / piece.slope;
  }
  return target / 0.05;
}

double LowestBit(double x) {
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(x), &exponent);
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  return std::ldexp(1.0, exponent - 53 + std::countr_zero(significand));
}

// Candidates first + i × increment for i = 0..steps, each one move from the one before.
struct Run {
  Amount first = 0;
  Amount increment = 0;
  std::uint64_t steps = 0;

  Amount At(std::uint64_t i) const {
    // Exact: i × increment fits 64 bits, and the sum is a double, the walk's own candidate.
    return (Extended(first) + Extended(static_cast<double>(i)) * Extended(increment)).RoundToDouble();
  }
};

// The moves from candidate by step that stay exact: every multiple of g up to 2^53 × g is a
// double, so moves stay exact while the candidate stays there. 0 where there are none.
std::uint64_t ExactMoves(Amount candidate, Amount step) {
  const double magnitude = std::fabs(candidate);
  const double g = std::min(LowestBit(candidate), LowestBit(step));
  const double limit = std::ldexp(g, 53);
  if (!(magnitude < limit)) return 0;
  return static_cast<std::uint64_t>((limit - magnitude) / g) / static_cast<std::uint64_t>(step / g);
}

// Inside one binade [2^k, 2^(k+1)) doubles are u apart and each move rounds the same way, as
// long as the exact sum stays below 2^(k+1): step i is such a move while
// i × increment < (2^(k+1) - candidate) - step, counting in units of u. 0 where there are none.
std::uint64_t MovesInsideBinade(double magnitude, Amount step, Amount increment) {
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  const double unit = std::ldexp(1.0, exponent - 53);
  if (unit < std::ldexp(1.0, -30)) return 0;
  const auto room = static_cast<std::uint64_t>((std::ldexp(1.0, exponent) - magnitude) / unit);
  const auto step_units = static_cast<std::uint64_t>(std::floor(step / unit));
  const auto increment_units = static_cast<std::uint64_t>(std::fabs(increment) / unit);
  if (room < step_units + 1) return 0;
  return (room - step_units - 1) / increment_units + 1;
}

// The longest run from candidate on which every move adds the same increment. Only stretches
// that move away from zero are planned; the walk toward zero is short.
Run PlanRun(Amount candidate, int direction, Amount step) {
  Run run{candidate, 0, 0};
  if (!(direction > 0 ? candidate > 0 : candidate < 0)) return run;
  const Amount second = Move(candidate, direction, step);
  auto difference = [](Amount a, Amount b) { return (Extended(a) - Extended(b)).RoundToDouble(); };
  const Amount increment = difference(second, candidate);  // exact: a few units of the last place
  if (increment == 0 || difference(Move(second, direction, step), second) != increment) return run;
  run.increment = increment;
  if (increment == direction * step) run.steps = ExactMoves(candidate, step);
  if (run.steps == 0) run.steps = MovesInsideBinade(std::fabs(candidate), step, increment);
  return run;
}

// Whether a candidate's tax is at or beyond the target in the walk's direction.
[[gnu::always_inline]] inline bool Reaches(Amount tax, int direction, Amount target) {
  return direction > 0 ? tax >= target : tax <= target;
}

// Where the estimate puts the target only a few steps ahead, walking there costs less than
// planning a run. A NaN target is never close, so its climb is jumped too.
bool TargetCloseAhead(Amount candidate, int direction, Amount step, Amount target) {
  const double steps_ahead = (EstimateIncome(target) - candidate) / (direction * step);
  return steps_ahead < kLiteralPasses;
}

// The first candidate of the run whose tax reaches the target, the one the walk would stop at;
// nothing where the whole run lies short of it. YearTax increases with the income, so along the
// run reaching is false up to one index and true from there on; the search starts at the index
// the estimate gives.
std::optional<Amount> FirstReachingOnRun(const Run& run, int direction, Amount target) {
  const double guess = (EstimateIncome(target) - run.first) / run.increment;
  const std::uint64_t probe =
      guess > 0 ? std::min(run.steps, static_cast<std::uint64_t>(std::min(guess, 1e18))) : 0;
  const std::optional<std::uint64_t> index = detail::FirstReaching(
      probe, run.steps, [&](std::uint64_t i) { return Reaches(YearTax(run.At(i)), direction, target); });
  if (!index) return std::nullopt;
  return run.At(*index);
}

// Inline into the search: most stretches of the final approach end after a pass or two, and a
// call for each would cost more than the walk itself takes.
// first_tax, where given, is YearTax(candidate), known beforehand.
[[gnu::always_inline]] inline detail::Stretch WalkStraightInline(Amount candidate, int direction, Amount step,
                                                                 Amount target,
                                                                 const Amount* first_tax = nullptr) {
  for (int pass = 1;; ++pass) {
    const Amount tax = first_tax != nullptr ? *first_tax : YearTax(candidate);
    first_tax = nullptr;  // it is the first candidate's only, not that of a run's end
    if (Reaches(tax, direction, target)) return {candidate, tax, true};
    const Amount next = Move(candidate, direction, step);
    if (next == candidate) return {candidate, tax, false};
    candidate = next;
    if (pass < kLiteralPasses || TargetCloseAhead(candidate, direction, step, target)) continue;

    const Run run = PlanRun(candidate, direction, step);
    if (run.steps == 0) continue;
    if (const std::optional<Amount> found = FirstReachingOnRun(run, direction, target)) {
      return {*found, YearTax(*found), true};
    }
    // The whole run lies short of the target: go on from its last candidate.
    candidate = run.At(run.steps);
    pass = 0;
  }
}

}  // namespace

namespace detail {

Stretch WalkStraight(Amount candidate, int direction, Amount step, Amount target) {
  return WalkStraightInline(candidate, direction, step, target);
}

}  // namespace detail

Amount FindIncome(Amount target) {
  // Every search starts from the same candidate, whose tax is computed once.
  constexpr Amount kStart = 40000;
  static const Amount kStartTax = YearTax(kStart);
  Amount candidate = kStart;
  Amount step = 20000;
  int direction = +1;
  for (const Amount* known_tax = &kStartTax;; known_tax = nullptr) {
    const detail::Stretch stretch = WalkStraightInline(candidate, direction, step, target, known_tax);
    if (!stretch.reached || stretch.tax == target) return stretch.candidate;
    direction = -direction;
    step = step / 2;
    candidate = Move(stretch.candidate, direction, step);
    if (!(step > 0.1)) return candidate;
  }
}

}  // namespace calc
