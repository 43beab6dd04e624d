/*
 * Finds the first bracket whose bound holds the income, applies its rate less the quick deduction
 * in extended precision, and blends the results of both schedules in YearTax. For 40000 the old
 * schedule gives 30 % − 4250 = 7750 and the new one 20 % − 3750 = 4250, so YearTax adds about
 * 5166.67 and 1416.67 to 6583.33.
 */
#include "calc/tax_schedule.h"

#include <limits>

namespace calc {

namespace {

// Significands of the extended values nearest the rates.
Extended Rate5() { return Extended::FromParts(0xCCCCCCCCCCCCCCCDULL, -68); }
// The significand of Rate5 with the exponent one higher, so exactly twice its value.
Extended Rate10() { return Extended::FromParts(0xCCCCCCCCCCCCCCCDULL, -67); }
Extended Rate20() { return Extended::FromParts(0xCCCCCCCCCCCCCCCDULL, -66); }
Extended Rate30() { return Extended::FromParts(0x999999999999999AULL, -65); }
Extended Rate35() { return Extended::FromParts(0xB333333333333333ULL, -65); }

constexpr Amount kNoBound = std::numeric_limits<Amount>::infinity();

}  // namespace

const Schedule& OldSchedule() {
  // Bounds must ascend, since TaxUnder stops at the first that fits. Each deduction makes
  // neighbouring brackets meet: at 5000 both 5 % and 10 % − 250 give 250.
  static const Schedule schedule = {{{5000, Rate5(), 0},
                                     {10000, Rate10(), 250},
                                     {30000, Rate20(), 1250},
                                     {50000, Rate30(), 4250},
                                     {kNoBound, Rate35(), 6750}}};
  return schedule;
}

const Schedule& NewSchedule() {
  static const Schedule schedule = {{{15000, Rate5(), 0},
                                     {30000, Rate10(), 750},
                                     {60000, Rate20(), 3750},
                                     {100000, Rate30(), 9750},
                                     {kNoBound, Rate35(), 14750}}};
  return schedule;
}

namespace {

// Inline in YearTax, whose two schedule taxes then overlap.
[[gnu::always_inline]] inline Amount TaxUnder(const Schedule& schedule, Amount x) {
  // Stays the last bracket for a NaN, which compares false with every bound, infinity included.
  const Bracket* bracket = &schedule.back();
  for (const Bracket& candidate : schedule) {
    if (x <= candidate.upper_bound) {
      bracket = &candidate;
      break;
    }
  }
  return (bracket->rate * Extended(x) - Extended(bracket->quick_deduction)).RoundToDouble();
}

}  // namespace

Amount ScheduleTax(const Schedule& schedule, Amount x) { return TaxUnder(schedule, x); }

Amount YearTax(Amount x) {
  const Extended twelve(12.0);
  const Amount old_part = (Extended(TaxUnder(OldSchedule(), x)) * Extended(8.0) / twelve).RoundToDouble();
  const Amount new_part = (Extended(TaxUnder(NewSchedule(), x)) * Extended(4.0) / twelve).RoundToDouble();
  return (Extended(old_part) + Extended(new_part)).RoundToDouble();
}

}  // namespace calc
