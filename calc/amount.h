#pragma once

#include <cmath>

#include "calc/errors.h"
#include "calc/extended.h"

namespace calc {

// An amount of money: a double. Every value read from a field, every sum and every search
// result is one.
using Amount = double;

// Storing an extended value as an Amount: rounds to the nearest double, ties to even. A
// magnitude that rounds beyond the largest finite double fails with EOverflow; one below the
// smallest double becomes subnormal or zero without failure.
inline Amount StoreAmount(Extended value) {
  double stored = value.RoundToDouble();
  if (std::isinf(stored)) throw EOverflow();
  return stored;
}

}  // namespace calc
