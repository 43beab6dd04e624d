#pragma once

#include <string>
#include <string_view>

#include "calc/amount.h"

namespace calc {

// Texts are sequences of UTF-16 code units, as an edit box holds them. Both functions are
// pure and never consult the process locale: "." is the decimal point, always.

// Reads an amount text. Accepted, in this order: any number of spaces (U+0020 only); an
// optional "+" or "-"; a mantissa of digits "0"-"9", optionally followed by "." and more
// digits, not empty as a whole ("." alone is zero); an optional exponent, "e" or "E", an
// optional sign and digits, whose reading stops right after the digit that brings it to 500
// or more (no digits: exponent 0); any number of spaces; the end.
// The value is rounded to the nearest extended value (ties to even; "-0" is a negative zero),
// whatever the number of digits, then stored as an Amount (rounded to double).
// Throws EConvertError quoting the whole text where it does not follow the grammar or its
// value lies beyond the extended range, and EOverflow where the value lies beyond the double
// range.
Amount TextToAmount(std::u16string_view text);

// Writes an Amount with exactly two decimals: the hundredths are r × 100, formed exactly
// (a double times 100 always fits a 64-bit significand), then rounded to an integer, ties to
// even. "-" for a negative result, no group separators, no exponent, never "-0.00".
// Throws EInvalidOp where the hundredths lie outside the signed 64-bit range (magnitudes from
// about 9.22 × 10^16).
std::u16string MyFloatToStr(Amount r);

}  // namespace calc
