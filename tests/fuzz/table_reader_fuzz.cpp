// The table reader on any bytes, fed in pieces of a size the input chooses, with the encoding
// and the delimiter found or named: it gives records or a table error, never anything else;
// the records are those of the whole input read at once; their cells lie in order inside the
// text; each cell's text, written out and read again, is itself; and where the header names a
// field, the rows are run and written without a fault other than a table error.
#include <cstdint>
#include <string>
#include <vector>

#include "calc/errors.h"
#include "calc/unicode_text.h"
#include "fuzz_support.h"
#include "tables/columns.h"
#include "tables/record_batch.h"
#include "tables/table_error.h"
#include "tables/table_reader.h"
#include "tables/table_writer.h"
#include "tests/tables/tables_test_support.h"

namespace {

using tables::Delimiter;
using tables::Encoding;

struct Read {
  std::vector<std::vector<std::u16string>> records;  // raw cells
  std::vector<std::int64_t> lines;
  std::string error;  // empty where the table was read
  std::optional<Delimiter> delimiter;
};

Read ReadAll(std::string_view bytes, std::size_t piece, const tables::ReadChoices& options) {
  Read read;
  tables::TableReader reader(options, tables_test::StandInCodecs());
  tables::RecordBatch batch;
  auto take = [&] {
    std::int64_t line = read.lines.empty() ? 0 : read.lines.back();
    for (const tables::RecordSpan& record : batch.records) {
      FUZZ_CHECK(record.cell_count >= 1, "a record without a cell");
      FUZZ_CHECK(record.line > line, "record lines out of order: " + std::to_string(record.line));
      line = record.line;
      std::vector<std::u16string> cells;
      std::uint32_t end = batch.cells[record.first_cell].begin;
      for (std::size_t cell = 0; cell < record.cell_count; ++cell) {
        const tables::CellSpan& span = batch.cells[record.first_cell + cell];
        FUZZ_CHECK(span.begin <= span.end && span.end <= batch.text.size(), "a cell outside the text");
        FUZZ_CHECK(cell == 0 || span.begin == end + 1, "cells not one delimiter apart");
        end = span.end;
        cells.emplace_back(batch.Raw(span));
      }
      read.records.push_back(std::move(cells));
      read.lines.push_back(record.line);
    }
    batch.Clear();
  };
  try {
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      reader.Feed(bytes.substr(at, piece), batch);
      take();
    }
    reader.Finish(batch);
    take();
    read.delimiter = reader.DelimiterFound();
  } catch (const tables::TableError& error) {
    read.error = error.what();
    read.error += " @" + std::to_string(error.Where().line) + ":" + std::to_string(error.Where().column) +
                  ":" + std::to_string(error.Where().byte);
  }
  return read;
}

}  // namespace

FUZZ_TARGET(choices) {
  const std::uint8_t mode = choices.Byte();
  const std::size_t piece = 1 + choices.Below(64);
  std::string bytes;
  while (!choices.Empty()) bytes += static_cast<char>(choices.Byte());

  tables::ReadChoices options;
  if (mode & 1) options.delimiter = (mode & 2) ? Delimiter::kTab : Delimiter::kComma;
  if (mode & 4) {
    static constexpr Encoding kNamed[] = {Encoding::kUtf8, Encoding::kUtf16Le, Encoding::kUtf16Be,
                                          Encoding::kGbk};
    options.encoding = kNamed[(mode >> 3) & 3];
  }

  const Read whole = ReadAll(bytes, bytes.size() + 1, options);
  const Read pieces = ReadAll(bytes, piece, options);
  // An error may come earlier in pieces only in where records were handed out, not in what.
  FUZZ_CHECK(whole.error == pieces.error, "whole: '" + whole.error + "', in pieces of " +
                                              std::to_string(piece) + ": '" + pieces.error + "'");
  if (!whole.error.empty()) return;
  FUZZ_CHECK(whole.records == pieces.records && whole.lines == pieces.lines,
             "other records in pieces of " + std::to_string(piece));

  // Each cell's text written out and read again is itself. A sep line first, so that a first
  // record whose cells make "sep=" and a character is not taken for one.
  const Delimiter delimiter = *whole.delimiter;
  std::u16string written = u"sep=";
  written += tables::DelimiterChar(delimiter);
  written += u"\r\n";
  std::vector<std::vector<std::u16string>> values;
  std::u16string scratch;
  for (const auto& record : whole.records) {
    std::vector<std::u16string> texts;
    for (std::size_t cell = 0; cell < record.size(); ++cell) {
      texts.emplace_back(tables::CellValue(record[cell], scratch));
      if (cell > 0) written += tables::DelimiterChar(delimiter);
      tables::AppendCell(texts.back(), delimiter, written);
    }
    written += u"\r\n";
    values.push_back(std::move(texts));
  }
  // With a mark, so that a text that starts with U+FEFF keeps it.
  std::string utf8 = "\xEF\xBB\xBF";
  calc::EncodeUtf8(written, utf8);
  tables::ReadChoices again;
  again.encoding = Encoding::kUtf8;
  again.delimiter = delimiter;
  const Read reread = ReadAll(utf8, utf8.size() + 1, again);
  FUZZ_CHECK(reread.error.empty(), "the written table fails: " + reread.error);
  FUZZ_CHECK(reread.records.size() == values.size(), "the written table has other records");
  for (std::size_t i = 0; i < values.size(); ++i) {
    FUZZ_CHECK(reread.records[i].size() == values[i].size(),
               "record " + std::to_string(i) + " has other cells");
    for (std::size_t cell = 0; cell < values[i].size(); ++cell) {
      FUZZ_CHECK(tables::CellValue(reread.records[i][cell], scratch) == values[i][cell],
                 "cell '" + calc::ToUtf8(values[i][cell]) + "' reads back as '" +
                     calc::ToUtf8(tables::CellValue(reread.records[i][cell], scratch)) + "'");
    }
  }

  // The rows of a header that names a field are run and written.
  if (whole.records.empty()) return;
  tables::ColumnPlan plan;
  try {
    plan = tables::MatchColumns(values.front());
  } catch (const tables::TableError&) {
    return;
  }
  tables::TableReader reader(options, tables_test::StandInCodecs());
  tables::RecordBatch batch;
  reader.Feed(bytes, batch);
  reader.Finish(batch);
  tables::WriteFormat format;
  format.delimiter = delimiter;
  tables::TableWriter writer(plan, delimiter, format, tables_test::StandInCodecs());
  writer.Header(batch, batch.records.front());
  const tables::PieceOutput output = writer.Rows(batch, 1);
  // A record whose every cell is empty is written but is no client.
  std::size_t empty_records = 0;
  for (std::size_t i = 1; i < batch.records.size(); ++i) {
    bool empty = true;
    for (std::size_t cell = 0; cell < batch.records[i].cell_count; ++cell)
      empty = empty && tables::CellValue(batch.Raw(batch.records[i], cell), scratch).empty();
    if (empty) ++empty_records;
  }
  FUZZ_CHECK(output.rows + (output.error ? 1 : 0) <= batch.records.size() - 1, "more rows than records");
  FUZZ_CHECK(output.error || output.rows + empty_records == batch.records.size() - 1,
             "rows left out without an error");
}
