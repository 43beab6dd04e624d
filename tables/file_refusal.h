#pragma once

// What a program says of a file that is a spreadsheet it does not read, and what to do instead:
// the same words on the command line and on the page.

#include <string>

#include "tables/file_kind.h"

namespace tables {

std::string RefusalOfCompoundFile(CompoundKind kind);

}  // namespace tables
