#pragma once

// A workbook's map: its sheets in their order, and the parts that hold them, the shared strings
// and the styles, found as the workbook's relationships name them (a writer may call a sheet's
// part anything).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tables/compression.h"
#include "tables/zip_archive.h"

namespace tables {

struct Sheet {
  std::u16string name;
  std::string part;  // "xl/worksheets/sheet1.xml"; empty for a sheet that holds no cells (a chart)
};

struct Workbook {
  std::string part;  // "xl/workbook.xml"
  std::vector<Sheet> sheets;
  std::string shared_strings;  // its part; empty for none
  std::string styles;          // its part; empty for none
};

// Reads the map from the archive. Throws TableError for an archive that is no workbook (saying
// what it is where that is known: a spreadsheet in the open document format, a binary
// workbook), or whose map is damaged.
Workbook ReadWorkbook(const ZipArchive& archive, Inflater& inflater);

// The sheet chosen: by its name, or by its number from 1 where no sheet has that name; the
// first sheet with cells where nothing is chosen. Throws TableError for a sheet that the
// workbook does not have, naming those it has.
const Sheet& ChooseSheet(const Workbook& workbook, const std::optional<std::u16string>& choice);

// The part a relationship's target names, from the part whose relationships they are: "/xl/a.xml"
// is from the root, "worksheets/sheet1.xml" beside the part, ".." a folder up.
std::string ResolvePartName(std::string_view source_part, std::string_view target);

}  // namespace tables
