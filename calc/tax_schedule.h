#pragma once

#include <array>

#include "calc/amount.h"
#include "calc/extended.h"

namespace calc {

// One bracket of a progressive schedule. Bounds are inclusive: an income belongs to the first
// bracket whose bound it does not exceed; the last bracket has no bound (infinity here).
struct Bracket {
  Amount upper_bound;
  Extended rate;  // the extended value nearest to the rate
  Amount quick_deduction;
};

using Schedule = std::array<Bracket, 5>;

// In force in months 1 to 8 of 2011 (weight 8/12): bounds 5000, 10000, 30000, 50000;
// rates 5, 10, 20, 30, 35 %; quick deductions 0, 250, 1250, 4250, 6750.
const Schedule& OldSchedule();
// In force in months 9 to 12 of 2011 (weight 4/12): bounds 15000, 30000, 60000, 100000;
// rates 5, 10, 20, 30, 35 %; quick deductions 0, 750, 3750, 9750, 14750.
const Schedule& NewSchedule();

// rate × x − quick deduction in extended, rounded to double. Zero and negative incomes fall in
// the first bracket. Pure; never fails.
Amount ScheduleTax(const Schedule& schedule, Amount x);

// The blended tax of 2011: (old tax × 8) ÷ 12, rounded to double, plus (new tax × 4) ÷ 12,
// rounded to double; the sum rounded to double. Pure; never fails.
Amount YearTax(Amount x);

}  // namespace calc
