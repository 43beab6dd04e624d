#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "calc/extended.h"

namespace calc::detail {

// The exact rounding of digits × 10^scale (digits: ASCII "0"-"9", at most some thousands of
// them) to the extended format, nearest, ties to even, subnormal results included. Gives
// nothing where it rounds beyond the largest finite extended value. The slow path of
// ReadExtended, open to tests as the reference for its fast one.
std::optional<Extended> RoundDecimalExactly(std::string_view digits, std::int64_t scale, Sign sign);

}  // namespace calc::detail
