#pragma once

// How a table opens, wherever it is read: its bytes come in pieces of kPieceBytes; its first
// records wait until the table's encoding is known, so that a table whose header is ASCII gets
// its result in its own encoding, or until a MiB has come without one, and until the first
// line's end is known, which the result's lines end with; then the header is
// matched and the result's form chosen: what was asked for, else the table's own (its encoding,
// its byte-order mark, its delimiter, its line ends, its "sep=" line, written with the result's
// delimiter), so that the result opens back in the program the table came from.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tables/columns.h"
#include "tables/record_batch.h"
#include "tables/table_reader.h"
#include "tables/table_writer.h"

namespace tables {

// The table in pieces of about this many bytes: some thousands of rows, a few milliseconds of
// work each natively.
inline constexpr std::size_t kPieceBytes = 256 * 1024;
// How far a table is read for its encoding before its result's is chosen.
inline constexpr std::uint64_t kSettleBytes = 1024 * 1024;

// Whether the first records may be run: the table has ended, or the first line's end is known
// and so is the encoding, or kSettleBytes of the table have been read.
bool FormSettled(const TableReader& reader, std::uint64_t bytes_read, bool ended);

// What the result's form is asked to be; none: the table's own.
struct FormatChoices {
  std::optional<Encoding> encoding;
  std::optional<bool> bom;
  std::optional<Delimiter> delimiter;
  std::optional<LineEnd> line_end;
};

// The result's form for a table read so far by reader. Throws TableError for a byte-order mark
// asked for an encoding that has none.
WriteFormat ResultFormat(const FormatChoices& chosen, const TableReader& reader, Delimiter read_with);

// The header is the first of a table's first records that names a field: a title, a date or
// an office's name may stand above it, and is written back as it stands, with no results. A
// record below the first names one only by a name, not by a number alone, which a row of
// amounts holds.
inline constexpr std::size_t kHeaderSearchRecords = 10;

// Whether the header can be looked for among the first records: kHeaderSearchRecords of them
// have come, or the table has ended, or kSettleBytes of it have been read.
bool HeaderSearchable(const RecordBatch& first, std::uint64_t bytes_read, bool ended);

// The header's place among the first records: the first that names a field, or the first where
// none does (its match then says so).
std::size_t HeaderOf(const RecordBatch& first);

struct TableOpening {
  std::size_t header = 0;                // the header's record in the first batch
  std::vector<std::u16string> headings;  // the header's cells, quotes removed
  ColumnPlan plan;
  Delimiter read_with = Delimiter::kComma;
  bool sep_line = false;  // the table's first line named its delimiter, and so does the result's
  WriteFormat format;
  // The result's first bytes: its byte-order mark, its "sep=" line and its header line.
  std::string result_start;
};

// The opening of a table whose first records are in first.
// Throws TableError as MatchColumns, ResultFormat and TableWriter do; a header that names no
// field is told which delimiter its cells were taken to be separated by, and how a table names
// another.
TableOpening OpenTable(const RecordBatch& first, const TableReader& reader, const FormatChoices& chosen,
                       const CodecFactory& codecs);

}  // namespace tables
