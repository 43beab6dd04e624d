#pragma once

// A workbook from its source to its result, as the options ask: the workbook again, or with -o
// FILE.csv a table of text; on one thread, as the batch page runs it, or on several, which give
// the same bytes.

#include <cstdint>
#include <functional>

#include "cli/command_line.h"
#include "cli/files.h"
#include "cli/parallel_pass.h"
#include "tables/byte_source.h"
#include "tables/compression.h"
#include "tables/legacy_codec.h"

namespace cli {

// Whether a result of that name is a table of text rather than a workbook: it ends in .csv, .tsv
// or .txt, in any case.
bool NamesTableOfText(const Argument& output);

// Whether a workbook's result is a table of text: named so (NamesTableOfText), or shaped by
// any of the options of a table of text's form.
bool WorkbookResultIsText(const Options& options);

// Throws UsageError for a result that cannot be what its name says: a workbook asked of a table
// of text, or of a workbook with the options of a table of text's form; and a sheet chosen of a
// table of text.
void CheckWorkbookOptions(const Options& options, bool input_is_workbook);

// Told the size of the sheet's part once the workbook is open, which the progress estimates by.
using SizeReport = std::function<void(std::uint64_t sheet_bytes)>;

// Throws tables::TableError for a workbook that cannot be read or written, IoError for a file;
// the output then holds what came before the fault.
PassCounts PassWorkbook(tables::ByteSource& source, OutputFile& output, const Options& options,
                        const tables::CodecFactory& codecs, const tables::Compression& compression,
                        const SizeReport& sized, const ProgressReport& progress);

}  // namespace cli
