#pragma once

// A table's text split into records and cells as it arrives, in pieces of any size: RFC 4180
// with the delimiter a comma, a tab or a semicolon (as spreadsheets write them): a cell that
// starts with a quote runs to the next lone quote, with doubled quotes, delimiters and line
// breaks inside; a quote anywhere else is text. A record ends at CR LF, LF or CR; the end of
// the text ends the last record, and a line end just before it starts none.
//
// A first line "sep=" and one character, as spreadsheets write and read to name the delimiter,
// is no record: it names the delimiter, unless the caller named one, and its line still counts.
// Otherwise, without a named delimiter, the header's line decides, from the commas, tabs and
// semicolons it has outside quotes: the hint (the file name's delimiter) where the line has its
// character or none of the three, else the one it has most of, a comma before a tab before a
// semicolon where as many.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/record_batch.h"
#include "tables/table_format.h"

namespace tables {

class RecordSplitter {
 public:
  // No record may be longer: a quote left open would otherwise take the rest of the table into
  // memory. A spreadsheet's cell holds at most 32,767 characters.
  static constexpr std::size_t kMaxRecordUnits = 4 * 1024 * 1024;

  // How the delimiter was settled.
  enum class Source { kNamed, kSepLine, kHint, kFirstLine };

  explicit RecordSplitter(std::optional<Delimiter> delimiter, std::optional<Delimiter> hint = std::nullopt);

  // Appends the records that text completes to into. Throws TableError for a record beyond
  // the longest.
  void Split(std::u16string_view text, RecordBatch& into);
  // The text has ended: appends its last record. Throws TableError, naming its line and
  // column, for a quoted cell that is never closed.
  void Finish(RecordBatch& into);

  std::optional<Delimiter> DelimiterFound() const { return delimiter_; }
  // Once the delimiter is found.
  Source DelimiterSource() const { return source_; }
  // Whether the text started with a "sep=" line; known with the delimiter.
  bool HadSepLine() const { return sep_line_; }
  // How the first record ended; none before it has.
  std::optional<LineEnd> FirstLineEnd() const { return first_line_end_; }

 private:
  enum class State { kCellStart, kUnquoted, kQuoted, kQuoteSeen };

  void Open(std::u16string_view text, bool at_end, RecordBatch& into);
  bool PassSepLine(bool at_end);
  Delimiter Detected();
  void Run(std::u16string_view text, RecordBatch& into);
  std::size_t RunQuoted(std::u16string_view text, std::size_t at);
  void EndCell(std::size_t at);
  void EndRecord(std::u16string_view text, std::size_t record_start, std::size_t at, RecordBatch& into);
  std::size_t EndLine(std::u16string_view text, std::size_t at);
  std::size_t PassLineEnd(char16_t first, std::u16string_view text, std::size_t next);
  void NoteLineEnd(LineEnd line_end);
  [[noreturn]] void TooLong() const;

  std::optional<Delimiter> delimiter_;
  std::optional<Delimiter> hint_;
  Source source_ = Source::kNamed;
  std::optional<LineEnd> first_line_end_;

  // The text's start, held until a "sep=" line is told from a record and the delimiter found.
  bool opening_ = true;
  bool sep_checked_ = false;
  bool sep_line_ = false;
  std::u16string detecting_;
  std::size_t detect_scanned_ = 0;
  bool detect_in_quotes_ = false;
  std::size_t commas_ = 0, tabs_ = 0, semicolons_ = 0;

  State state_ = State::kCellStart;
  bool after_record_cr_ = false;  // a record ended at a CR: an LF right after belongs to it
  bool after_cr_ = false;         // in quotes, the last unit was a CR: an LF right after starts no line
  std::u16string pending_;        // the record so far, from earlier pieces
  std::vector<CellSpan> cells_;   // its cells, from the record's start
  std::uint32_t cell_start_ = 0;
  std::int64_t line_ = 1;
  std::int64_t record_line_ = 1;
  std::uint64_t consumed_ = 0;    // units before the present piece
  std::uint64_t line_begin_ = 0;  // unit where the present line starts
  std::int64_t quote_line_ = 0, quote_column_ = 0;
};

}  // namespace tables
