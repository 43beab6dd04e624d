#pragma once

#include <array>
#include <string_view>

namespace ui {

constexpr int kHelpLineCount = 24;

// The help text beside the fields: the formulas of the chain and both 2011 schedules, one
// entry a line.
const std::array<std::u16string_view, kHelpLineCount>& HelpLines();

}  // namespace ui
