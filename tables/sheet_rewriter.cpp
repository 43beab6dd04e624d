/*
 * Copies a worksheet token by token from its part to the sink, editing it on the way. The
 * constructor passes everything through the header row, Rows then answers each result with the
 * sheet's next row, and Finish passes what is left, so the calls must come in that order. They
 * share one reader that only moves forward, and NextRow stops at a row's end so that the next call
 * resumes there. Output gathers in buffer_, which Rows and Finish empty before they return.
 */
#include "tables/sheet_rewriter.h"

#include "calc/field_sheet.h"
#include "tables/cell_reference.h"
#include "tables/sheet_row_writer.h"
#include "tables/table_error.h"
#include "tables/xml_tag_edit.h"

namespace tables {

namespace {

using Token = XmlReader::Token;

constexpr std::size_t kFlushBytes = 64 * 1024;
constexpr std::uint32_t kResultColumns = calc::kFieldCount + 1;

// The extent widened to the last result column.
std::string WidenedExtent(std::string_view ref, std::uint32_t last_column) {
  // With last column 15, "A1:F20" becomes "A1:P20" and a lone "A1" becomes "A1:P1"; an extent that
  // cannot be read stays as it stood.
  const std::size_t colon = ref.find(':');
  const std::optional<CellReference> first = ReadCellReference(ref.substr(0, colon));
  const std::optional<CellReference> last =
      ReadCellReference(colon == std::string_view::npos ? ref : ref.substr(colon + 1));
  if (!first || !last) return std::string(ref);
  std::string widened(ref.substr(0, colon == std::string_view::npos ? ref.size() : colon));
  widened += ':';
  // The larger of the two columns, so that a sheet already wider than the result block keeps its
  // extent.
  AppendColumnName(std::max(last->column, last_column), widened);
  widened += std::to_string(std::max<std::int64_t>(last->row, 1));
  return widened;
}

}  // namespace

SheetRewriter::SheetRewriter(const ZipArchive& archive, const ZipEntry& sheet, Inflater& inflater, std::size_t header,
                             std::uint32_t first_column, ByteSink& out)
    : part_(archive, sheet, inflater), first_column_(first_column), out_(out) {
  // The header counts from 0, so header + 1 rows are read. Those above it get no cells and lose
  // none.
  for (std::size_t row = 0; row <= header; ++row)
    if (!NextRow({}, row == header, row == header)) throw TableError("the sheet ended before its header row");
}

void SheetRewriter::Rows(const PieceOutput& piece) {
  // Each end is an offset into the piece's bytes, and a row's cells begin where the last row's
  // ended: ends 40, 40, 95 give 40 bytes, none, then 55.
  std::size_t begin = 0;
  for (const SheetRowEnd& row : piece.sheet_rows) {
    const std::string_view cells = std::string_view(piece.bytes).substr(begin, row.end - begin);
    if (!NextRow(cells, true, false)) throw TableError("the sheet has fewer rows when read again");
    begin = row.end;
  }
  Flush();
}

void SheetRewriter::Finish() {
  for (Token token = part_.Next(); token != Token::kEnd; token = part_.Next()) Pass(token);
  Flush();
}

void SheetRewriter::Emit(std::string_view bytes) {
  buffer_ += bytes;
  if (buffer_.size() >= kFlushBytes) Flush();
}

void SheetRewriter::Flush() {
  if (buffer_.empty()) return;
  out_.Write(buffer_);
  buffer_.clear();
}

void SheetRewriter::Pass(Token token) {
  XmlReader& xml = part_.Xml();
  // Only the element outside the row data is the sheet's extent; one without a "ref" falls through
  // and is passed as it stands.
  if (token == Token::kStartElement && !in_data_ && xml.LocalName() == "dimension") {
    if (const std::optional<std::string_view> ref = xml.Attribute("ref")) {
      const std::string widened = WidenedExtent(*ref, first_column_ + kResultColumns - 1);
      Emit(WithAttributeValue(xml.Raw(), "ref", widened));
      return;
    }
  }
  // A self-closing sheetData has no end tag that would set this back.
  if (token == Token::kStartElement && xml.LocalName() == "sheetData") in_data_ = !xml.SelfClosing();
  if (token == Token::kEndElement && xml.LocalName() == "sheetData") {
    in_data_ = false;
    // Makes NextRow stop here without taking another token, which leaves the markup after the rows
    // to Finish.
    data_ended_ = true;
  }
  Emit(xml.Raw());
}

void SheetRewriter::Skip() {
  XmlReader& xml = part_.Xml();
  // A self-closing element has no end to look for, and the loop would swallow what follows it.
  if (xml.SelfClosing()) return;
  const std::size_t depth = xml.Depth();
  for (Token token = part_.Next(); token != Token::kEnd; token = part_.Next())
    if (token == Token::kEndElement && xml.Depth() < depth) return;
}

bool SheetRewriter::NextRow(std::string_view cells, bool drop_block, bool header) {
  XmlReader& xml = part_.Xml();
  Token token = Token::kEnd;
  while (true) {
    if (data_ended_) return false;
    token = part_.Next();
    if (token == Token::kEnd) return false;
    if (token == Token::kStartElement && in_data_ && xml.LocalName() == "row") break;
    Pass(token);
  }
  // Numbered as the rows were when read.
  std::int64_t row = last_row_ + 1;
  if (const std::optional<std::string_view> r = xml.Attribute("r"))
    if (const std::optional<std::int64_t> number = ReadRowNumber(*r)) row = *number;
  last_row_ = row;
  std::string headings;
  if (header) {
    // The view in cells points into headings, which therefore has to live as long as the row is
    // being written.
    headings = ResultHeadingCells(first_column_, row);
    cells = headings;
  }
  const std::string_view tag_name = TagName(xml.Raw());
  const std::string end_tag = "</" + std::string(tag_name) + ">";
  if (xml.SelfClosing()) {
    if (cells.empty()) {
      Emit(xml.Raw());
    } else {
      // A row without content has no end tag to put cells before, so it is opened, filled and
      // closed.
      Emit(Opened(WithoutAttribute(xml.Raw(), "spans")));
      Emit(cells);
      Emit(end_tag);
    }
    return true;
  }
  Emit(cells.empty() ? std::string(xml.Raw()) : WithoutAttribute(xml.Raw(), "spans"));
  const std::size_t depth = xml.Depth();
  std::int64_t next_column = 0;
  for (token = part_.Next(); token != Token::kEnd; token = part_.Next()) {
    if (token == Token::kEndElement && xml.Depth() < depth) {
      Emit(cells);
      Emit(xml.Raw());
      return true;
    }
    // A cell without a readable reference stands one column after the cell before it: B2, then one
    // without, is column C.
    if (token == Token::kStartElement && xml.Depth() <= depth + 1 && xml.LocalName() == "c") {
      std::int64_t column = next_column;
      if (const std::optional<std::string_view> r = xml.Attribute("r"))
        if (const std::optional<CellReference> reference = ReadCellReference(*r)) column = reference->column;
      // Moved on before the drop below, so that a dropped cell still counts for the place of the
      // next.
      next_column = column + 1;
      if (drop_block && column >= first_column_ && column < first_column_ + kResultColumns) {
        Skip();
        continue;
      }
    }
    Emit(xml.Raw());
  }
  throw TableError("the sheet ends inside a row");
}

}  // namespace tables
