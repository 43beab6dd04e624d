#pragma once

// One table from its file to its result, as the options ask: on one thread, as the batch page
// runs it, or on several (parallel_pass.h), which give the same bytes.

#include "cli/command_line.h"
#include "cli/files.h"
#include "cli/parallel_pass.h"
#include "tables/legacy_codec.h"
#include "tables/table_intake.h"

namespace cli {

// What the options choose of the reading and of the result's form.
tables::ReadChoices ReadChoicesOf(const Options& options);
tables::FormatChoices FormatChoicesOf(const Options& options);

// Throws tables::TableError for a table that cannot be read or written, IoError for a file;
// the output then holds the rows before the fault.
PassCounts PassTable(InputFile& input, OutputFile& output, const Options& options,
                     const tables::CodecFactory& codecs, const ProgressReport& progress);

}  // namespace cli
