#pragma once

// Money as spreadsheets save it with their usual money format: an optional sign, digits in
// groups of three joined by ",", and an optional "." with decimals ("36,000.00", "-1,234,567").
// Such a text is entered without its separators; any other text is entered as it stands and
// meets the window's rules.

#include <string>
#include <string_view>

namespace tables {

// Whether text is money grouped so.
bool IsGroupedMoney(std::u16string_view text);
// text without its group separators where it is grouped money, in scratch; else text itself.
std::u16string_view WithoutGrouping(std::u16string_view text, std::u16string& scratch);

}  // namespace tables
