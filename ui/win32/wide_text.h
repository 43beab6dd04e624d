#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace ui::win32 {

// The shared tier speaks UTF-16 as char16_t, Windows as wchar_t: the same 16-bit units.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline std::wstring Wide(std::u16string_view text) {
  return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}
inline std::u16string_view View(const std::wstring& text) {
  return std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size());
}

// A constant text as wchar_t units with their terminator, made at compile time: for a text that
// must be shown where nothing can be allocated.
template <std::size_t Size>
constexpr std::array<wchar_t, Size + 1> Terminated(std::u16string_view text) {
  std::array<wchar_t, Size + 1> units{};
  for (std::size_t i = 0; i < Size && i < text.size(); ++i) units[i] = static_cast<wchar_t>(text[i]);
  return units;
}

// The whole text of a window or control.
std::wstring WindowText(HWND window);

}  // namespace ui::win32
