#pragma once

// The "Options:" section of --help, made from the option table.

#include <string>

namespace cli {

// Each option (or run of options sharing their lines) as "  -o, --output=FILE" and its help
// beside it, wrapped to lines of at most width columns; every line ends in "\n".
std::string OptionLines(std::size_t width);

}  // namespace cli
