#pragma once

#include <vector>

#include "cli/command_line.h"

namespace cli {

// The whole program after its arguments are read: gives the exit status, 0 when no row
// reported an error, 1 when some did, 2 when the table could not be read or written or the
// command line is wrong.
int BatchMain(const std::vector<Argument>& arguments);

}  // namespace cli
