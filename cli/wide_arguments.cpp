/*
 * Converts text between Windows wide strings and UTF-8, and builds the argument list from it.
 */
#include "cli/wide_arguments.h"

#include "calc/unicode_text.h"

namespace cli {

// wchar_t is a UTF-16 code unit on Windows.
std::string Utf8FromWide(std::wstring_view wide) {
  return calc::ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

std::wstring WideFromUtf8(std::string_view utf8) {
  const std::u16string units = calc::FromUtf8(utf8);
  return std::wstring(units.begin(), units.end());
}

std::vector<Argument> WideArguments(int argc, wchar_t** argv) {
  std::vector<Argument> arguments;
  // Starts at 1 to pass over the program's name. The path is made from the wide text itself, not
  // from its UTF-8 form.
  for (int i = 1; i < argc; ++i) arguments.push_back({Utf8FromWide(argv[i]), std::filesystem::path(argv[i])});
  return arguments;
}

}  // namespace cli
