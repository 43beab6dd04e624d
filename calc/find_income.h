#pragma once

#include "calc/amount.h"

namespace calc {

// The taxable income whose YearTax matches a tax, found by a walk with a halving step:
// candidate 40000, step 20000, direction up; each pass computes the candidate's tax, ends on
// an exact match, reverses and halves the step where the walk has passed the target, then
// moves the candidate by one step (rounded to double). The walk ends once the step is no
// longer above 0.1, with the candidate reached then: within 0.0763 of the exact solution for
// incomes below 2^51.
//
// From incomes of 2^51 upward a move by the small final steps can leave the candidate where it
// is, and the walk would repeat that pass forever. It ends at the first pass that neither
// reverses nor moves the candidate, with that candidate: the neighbouring double at most one
// unit in the last place from the walk's last reversal point.
//
// Long straight stretches of the walk (the climb of a large target, the fall of a negative
// one) are jumped over rather than walked, with the very candidates the walk would visit, so
// every call ends after a few hundred tax evaluations at most. Pure; never fails.
Amount FindIncome(Amount target);

namespace detail {

// How a straight stretch of the walk ended.
struct Stretch {
  Amount candidate;
  Amount tax;    // YearTax(candidate); not computed anew for a stalled stretch
  bool reached;  // tax at or beyond the target in the walk's direction; else the walk stalled
};

// The walk from candidate in one direction with a fixed step, pass by pass, until a
// candidate's tax is at or above the target (direction +1) or at or below it (direction -1),
// or a move leaves the candidate unchanged. Gives the same candidate as walking every pass.
Stretch WalkStraight(Amount candidate, int direction, Amount step, Amount target);

}  // namespace detail

}  // namespace calc
