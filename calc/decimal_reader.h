#pragma once

#include <optional>
#include <string_view>

#include "calc/extended.h"

namespace calc::detail {

// Reads an amount text into the nearest extended value, ties to even. Gives nothing where the
// text does not follow the grammar of an amount or its value rounds beyond the extended range.
// Linear in the length of the text, no recursion, no locale.
std::optional<Extended> ReadExtended(std::u16string_view text);

}  // namespace calc::detail
