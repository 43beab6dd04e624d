#pragma once

// One run: the table read in pieces, the header matched, every row computed (on one thread, or
// on several while one more reads), the result written in the table's order. Memory holds a
// bounded number of pieces whatever the table's length.

#include <cstdint>

#include "app/batch/command_line.h"
#include "app/batch/files.h"
#include "app/batch/progress_line.h"
#include "ui/batch/legacy_codec.h"

namespace batch_program {

struct RunResult {
  std::uint64_t rows = 0;
  std::uint64_t rows_with_reports = 0;
};

// Throws ui::batch::TableError for a table that cannot be read or written, IoError for a
// file; the output then holds the rows before the fault.
RunResult RunTable(InputFile& input, OutputFile& output, const Options& options,
                   const ui::batch::CodecFactory& codecs, ProgressLine& progress);

}  // namespace batch_program
