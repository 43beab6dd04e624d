#pragma once

#include <vector>

#include "cli/command_line.h"

namespace cli {

// The arguments of wmain after the program's name: each as UTF-8 and as the wide path itself.
std::vector<Argument> WideArguments(int argc, wchar_t** argv);

// UTF-16 from the system and UTF-8 for it.
std::string Utf8FromWide(std::wstring_view wide);
std::wstring WideFromUtf8(std::string_view utf8);

}  // namespace cli
