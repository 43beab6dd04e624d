#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ui::form {

constexpr int kHelpLineCount = 24;

// The help text beside the fields: the formulas of the chain and both 2011 schedules, one
// entry a line.
const std::array<std::u16string_view, kHelpLineCount>& HelpLines();

// The lines as one text, each after the first following a line_break ("\n", or "\r\n" for a
// control that wants it).
std::u16string HelpText(std::u16string_view line_break);

}  // namespace ui::form
