/*
 * Opens a workbook for a run and hands out its rows. The constructor does the preparation in a
 * fixed order: map, sheet, shared strings, first rows, header, width, column match and result
 * header. The rows read while searching for the header are kept in first_, and TakeRows gives them
 * out first before it goes on with the same reader, so no row is lost or read twice for the
 * caller. Later steps hold pointers into the map and the archive, which therefore stay as they are
 * for the object's life.
 */
#include "tables/workbook_intake.h"

#include "calc/field_sheet.h"
#include "calc/unicode_text.h"
#include "tables/cell_reference.h"
#include "tables/table_error.h"
#include "tables/table_opening.h"

namespace tables {

namespace {

constexpr std::uint32_t kResultColumns = calc::kFieldCount + 1;

std::string SheetNames(const Workbook& map) {
  std::string names;
  for (const Sheet& sheet : map.sheets)
    names += (names.empty() ? "\"" : ", \"") + calc::ToUtf8(sheet.name) + "\"";
  return names;
}

}  // namespace

WriteFormat WorkbookTextFormat(const FormatChoices& chosen) {
  WriteFormat format;
  format.encoding = chosen.encoding.value_or(Encoding::kUtf8);
  const bool unicode = format.encoding == Encoding::kUtf8 || format.encoding == Encoding::kUtf16Le ||
                       format.encoding == Encoding::kUtf16Be;
  // A mark is the default for Unicode encodings only. Asking for none is always accepted, while
  // asking for one with GBK or GB18030 throws.
  format.bom = chosen.bom.value_or(unicode);
  if (format.bom && !unicode)
    throw TableError("a result in " + std::string(EncodingName(format.encoding)) +
                     " has no byte-order mark: a mark is for UTF-8 and UTF-16 only");
  format.delimiter = chosen.delimiter.value_or(Delimiter::kComma);
  format.line_end = chosen.line_end.value_or(LineEnd::kCrLf);
  return format;
}

WorkbookIntake::WorkbookIntake(ByteSource& source, const Compression& compression,
                               const std::optional<std::u16string>& sheet, const FormatChoices& text_format,
                               const CodecFactory& codecs)
    : inflater_(compression.inflater()), archive_(source), map_(ReadWorkbook(archive_, *inflater_)) {
  sheet_ = &ChooseSheet(map_, sheet);
  // ChooseSheet returns only sheets with a part, and ReadWorkbook has looked that part up, so the
  // pointer is not null. The same holds for the shared strings below.
  part_ = archive_.Find(sheet_->part);
  if (!map_.shared_strings.empty())
    strings_ = SharedStrings(archive_, *archive_.Find(map_.shared_strings), *inflater_);
  // The shared strings may just have used this inflater. From here on it belongs to reader_, which
  // reads the sheet piece by piece, so nothing else may use it.
  inflater_->Reset();
  reader_.emplace(archive_, *part_, *inflater_, strings_);

  // The first rows, among which the header stands.
  while (first_.records.size() < kHeaderSearchRecords && reader_->Next(first_, kPieceBytes)) {
  }
  const std::string sheet_name = calc::ToUtf8(sheet_->name);
  if (first_.records.empty())
    throw TableError("the sheet \"" + sheet_name + "\" is empty: it has no header row");
  opening_.header = HeaderOf(first_);
  const RecordSpan& header = first_.records[opening_.header];
  std::u16string scratch;
  for (std::size_t cell = 0; cell < header.cell_count; ++cell)
    opening_.headings.emplace_back(CellValue(first_.Raw(header, cell), scratch));
  const std::uint32_t width = SheetWidth(compression);
  // Columns without a heading of their own get an empty one, so that the results land after them.
  // Headings beyond the width are never cut.
  if (opening_.headings.size() < width) opening_.headings.resize(width);
  std::string hint = "; the sheet \"" + sheet_name + "\" was read";
  if (map_.sheets.size() > 1) hint += " (the workbook's sheets are " + SheetNames(map_) + ")";
  opening_.plan = MatchColumns(opening_.headings, header.line, hint);
  // Columns count from 0, so kLastColumn + 1 is how many a sheet can have; carried columns and
  // result columns must fit in that together.
  if (opening_.plan.carried + kResultColumns > kLastColumn + 1)
    throw TableError(
        "the sheet uses its columns up to the last: there is no room for the ten result columns");
  opening_.read_with = Delimiter::kComma;
  opening_.format = WorkbookTextFormat(text_format);
  opening_.result_start =
      TableWriter(opening_.plan, opening_.read_with, opening_.format, codecs).Header(first_, opening_.header);
}

// The sheet's width: as it states it, or, where it states none or one with no room for the
// results (a writer may state every column), as far as its rows have cells, read once first.
std::uint32_t WorkbookIntake::SheetWidth(const Compression& compression) {
  if (const std::optional<std::uint32_t> stated = reader_->StatedWidth())
    if (*stated + kResultColumns <= kLastColumn + 1) return *stated;
  // reader_ is partway through the sheet and needs its own inflater's state, so this extra pass
  // uses a separate inflater and reader. Clearing the batch after each piece keeps the pass from
  // holding the whole sheet.
  const std::unique_ptr<Inflater> inflater = compression.inflater();
  SheetReader all(archive_, *part_, *inflater, strings_);
  RecordBatch batch;
  while (all.Next(batch, kPieceBytes)) batch.Clear();
  return std::max(all.WidthRead(), reader_->WidthRead());
}

bool WorkbookIntake::TakeRows(RowPiece& piece) {
  // The first piece is given out even if no row follows the header; piece.first then equals the
  // number of records. The swap leaves the caller's old rows in first_, which is why it is cleared
  // afterwards.
  if (!first_taken_) {
    first_taken_ = true;
    std::swap(piece.batch, first_);
    piece.first = opening_.header + 1;
    first_.Clear();
    return true;
  }
  piece.batch.Clear();
  piece.first = 0;
  return reader_->Next(piece.batch, kPieceBytes);
}

}  // namespace tables
