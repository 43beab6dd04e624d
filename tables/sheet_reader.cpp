/*
 * Reads a worksheet as a stream into the same batches that a table of text gives, keeping the
 * markup around the cells as well. The constructor reads up to <sheetData> into start_, each call
 * of Next adds whole rows, and what follows the last row goes to end_. ReadRow turns a row into
 * one record, preceded by empty records for the rows left out, and ReadCell leaves each cell's
 * text in cell_ for it. Rows and cells must come in ascending order, since last_row_ and the next
 * column only move forward; anything else throws a TableError that names the row.
 */
#include "tables/sheet_reader.h"

#include "calc/unicode_text.h"
#include "tables/cell_reference.h"
#include "tables/table_error.h"
#include "tables/table_writer.h"

namespace tables {

namespace {

using Token = XmlReader::Token;

// The row goes where errors in a table of text put the line.
TableError AtRow(std::int64_t row, const std::string& message) {
  TableError::Place place;
  place.line = row;
  return TableError(place, message);
}

}  // namespace

SheetReader::SheetReader(const ZipArchive& archive, const ZipEntry& part, Inflater& inflater,
                         const SharedStrings& strings)
    : part_(archive, part, inflater), strings_(strings) {
  XmlReader& xml = part_.Xml();
  part_.CaptureInto(&start_);
  // What stands before the rows: the extent, the views, the column widths.
  for (Token token = part_.Next(); token != Token::kEnd; token = part_.Next()) {
    if (token != Token::kStartElement) continue;
    const std::string_view name = xml.LocalName();
    if (name == "dimension") {
      const std::string_view ref = xml.Attribute("ref").value_or("");
      // The extent's last cell gives the width: "A1:H20" leaves "H20", whose column 7, counted
      // from 0, makes 8 columns. Without a colon, find gives npos, which plus 1 is 0, so the whole
      // reference is read.
      const std::optional<CellReference> last = ReadCellReference(ref.substr(ref.find(':') + 1));
      if (last) stated_width_ = last->column + 1;
    } else if (name == "sheetData") {
      in_data_ = !xml.SelfClosing();
      break;
    }
  }
  // With no <sheetData>, or an empty one, there are no rows to wait for, and Next gives false from
  // the first call.
  ended_ = !in_data_;
  if (ended_) ReadEnd();
  part_.CaptureInto(nullptr);
}

// Reads the rest of the part only for its markup; the tokens themselves are not needed.
void SheetReader::ReadEnd() {
  part_.CaptureInto(&end_);
  for (XmlReader::Token token = part_.Next(); token != Token::kEnd; token = part_.Next()) {
  }
  part_.CaptureInto(nullptr);
}

// The limit is checked between rows, so the last row may run past it. Cells count as well as text,
// so that rows of empty cells fill a batch too. A batch that already holds that many units gets
// nothing and the result is false, even where rows remain, so the caller must pass one with room.
bool SheetReader::Next(RecordBatch& batch, std::size_t units) {
  XmlReader& xml = part_.Xml();
  const std::size_t before = batch.records.size();
  const std::size_t markup_before = batch.markup.size();
  part_.CaptureInto(&batch.markup);
  while (!ended_ && batch.text.size() + batch.cells.size() < units) {
    const Token token = part_.Next();
    if (token == Token::kEnd || (token == Token::kEndElement && xml.LocalName() == "sheetData")) {
      ended_ = true;
      // What follows the last row is the sheet's end.
      const std::size_t last = batch.markup_ends.empty() ? markup_before : batch.markup_ends.back();
      // What was captured past the last row's end belongs to no record: it moves to end_, and the
      // batch keeps just its rows' markup.
      end_.assign(batch.markup, last);
      batch.markup.resize(last);
      if (token != Token::kEnd) ReadEnd();
    } else if (token == Token::kStartElement && xml.LocalName() == "row") {
      ReadRow(batch);
      batch.markup_ends.push_back(batch.markup.size());
    }
  }
  part_.CaptureInto(nullptr);
  return batch.records.size() > before;
}

// Expects the reader to stand at the <row> start tag, and leaves it at the row's end.
void SheetReader::ReadRow(RecordBatch& batch) {
  XmlReader& xml = part_.Xml();
  // A row without a number follows the one before it.
  std::int64_t row = last_row_ + 1;
  if (const std::optional<std::string_view> r = xml.Attribute("r")) {
    const std::optional<std::int64_t> number = ReadRowNumber(*r);
    if (!number)
      throw AtRow(last_row_ + 1, "the row number \"" + std::string(*r) +
                                     "\" is no row of a sheet, whose rows go from 1 to " +
                                     std::to_string(kLastRow));
    row = *number;
  }
  // An equal number is refused too, so no two records have the same row.
  if (row <= last_row_)
    throw AtRow(row, "the row " + std::to_string(row) + " comes after the row " + std::to_string(last_row_) +
                         ": the sheet's rows are out of order");
  // The rows a sheet leaves out, as it leaves out empty ones, are records of one empty cell, as
  // a spreadsheet's table of text has them; they have no markup.
  for (std::int64_t gap = last_row_ + 1; gap < row; ++gap) {
    const auto at = static_cast<std::uint32_t>(batch.text.size());
    batch.cells.push_back({at, at});
    batch.records.push_back({static_cast<std::uint32_t>(batch.cells.size() - 1), 1, gap});
    batch.markup_ends.push_back(batch.markup_ends.empty() ? 0 : batch.markup_ends.back());
  }
  last_row_ = row;
  // Made after the gaps' cells are in, so that first_cell is this row's own first cell.
  RecordSpan record{static_cast<std::uint32_t>(batch.cells.size()), 0, row};
  if (!xml.SelfClosing()) {
    const std::size_t depth = xml.Depth();
    std::int64_t next_column = 0;
    for (Token token = part_.Next(); token != Token::kEnd; token = part_.Next()) {
      if (token == Token::kEndElement && xml.Depth() < depth) break;
      if (token != Token::kStartElement || xml.LocalName() != "c") continue;
      std::int64_t column = next_column;
      if (const std::optional<std::string_view> r = xml.Attribute("r")) {
        const std::optional<CellReference> reference = ReadCellReference(*r);
        // A reference whose row reads as 0 is accepted for its column alone; any other row must be
        // this one.
        if (!reference || (reference->row != 0 && reference->row != row))
          throw AtRow(row, "the cell \"" + std::string(*r) + "\" stands in the row " + std::to_string(row));
        column = reference->column;
      }
      // After C, column 2, the next may be 3 at the lowest, so both B and a second C are refused.
      if (column < next_column)
        throw AtRow(row, "the cell " + CellName(static_cast<std::uint32_t>(column), row) +
                             " comes after a cell to its right: the row's cells are out of order");
      if (column > kLastColumn) throw AtRow(row, "a cell stands beyond the sheet's last column");
      // Checked before the cell is read, so a cell beyond the extent is refused even when it is
      // empty.
      if (stated_width_ && column >= *stated_width_) {
        std::string extent;
        AppendColumnName(*stated_width_ - 1, extent);
        throw AtRow(row, "the cell " + CellName(static_cast<std::uint32_t>(column), row) +
                             " stands beyond the sheet's stated extent, which ends at the column " + extent +
                             ": open the workbook in a spreadsheet program and save it again");
      }
      next_column = column + 1;
      width_read_ = std::max(width_read_, static_cast<std::uint32_t>(next_column));
      // Called for empty cells too, as it also takes the reader past the cell's content.
      ReadCell(static_cast<std::uint32_t>(column), row);
      if (cell_.empty()) continue;
      // The empty cells before it, then its text.
      while (record.cell_count < column) {
        const auto at = static_cast<std::uint32_t>(batch.text.size());
        batch.cells.push_back({at, at});
        ++record.cell_count;
      }
      const auto begin = static_cast<std::uint32_t>(batch.text.size());
      // CellValue would take a quote at the start of the bare text for an opening one, so the text
      // is written as a comma-separated table holds it.
      AppendCell(cell_, Delimiter::kComma, batch.text);
      batch.cells.push_back({begin, static_cast<std::uint32_t>(batch.text.size())});
      ++record.cell_count;
    }
  }
  if (record.cell_count == 0) {
    // A record has one cell at least.
    const auto at = static_cast<std::uint32_t>(batch.text.size());
    batch.cells.push_back({at, at});
    record.cell_count = 1;
  }
  batch.records.push_back(record);
}

// Gathers the value, formula and inline text separately, and chooses between them only at the
// cell's end, when it is known which of them the cell has.
void SheetReader::ReadCell(std::uint32_t column, std::int64_t row) {
  XmlReader& xml = part_.Xml();
  cell_.clear();
  const std::string type(xml.Attribute("t").value_or("n"));
  // With no end tag to come, the loop below would read on into the cells after it.
  if (xml.SelfClosing()) return;
  const std::size_t depth = xml.Depth();
  value_.clear();
  inline_.clear();
  formula_.clear();
  bool formula = false;
  bool in_value = false;
  bool in_formula = false;
  bool in_inline_text = false;
  std::size_t phonetic_depth = 0;
  for (Token token = part_.Next(); token != Token::kEnd; token = part_.Next()) {
    if (token == Token::kEndElement) {
      if (xml.Depth() < depth) break;
      in_value = in_formula = in_inline_text = false;
      if (phonetic_depth != 0 && xml.Depth() < phonetic_depth) phonetic_depth = 0;
    } else if (token == Token::kStartElement) {
      const std::string_view name = xml.LocalName();
      // Noted before self-closing elements are skipped, because an <f/> without text still marks a
      // formula; with no stored value such a cell reads as "=".
      if (name == "f" && xml.Depth() <= depth + 1) formula = true;
      if (xml.SelfClosing()) continue;
      if (name == "f" && xml.Depth() == depth + 1) {
        in_formula = true;
      } else if (name == "v" && xml.Depth() == depth + 1) {
        in_value = true;
      } else if (name == "rPh") {
        // Text under <rPh> is a reading aid and not part of the cell, so its <t> elements are
        // passed over until it closes.
        if (phonetic_depth == 0) phonetic_depth = xml.Depth();
      } else if (name == "t" && phonetic_depth == 0) {
        in_inline_text = true;
      }
    } else if (token == Token::kText) {
      if (in_value) value_ += xml.Text();
      if (in_formula) formula_ += xml.Text();
      if (in_inline_text) inline_ += xml.Text();
    }
  }
  if (formula && value_.empty() && type != "inlineStr") {
    // A formula whose value was never computed and stored (some writers store none): its text,
    // which no field takes, so that the row reports it rather than taking the field's default.
    cell_ = u"=" + calc::FromUtf8(formula_);
  } else if (type == "inlineStr") {
    calc::DecodeUtf8(inline_, cell_);
  } else if (type == "s") {
    std::uint64_t index = 0;
    bool digits = !value_.empty();
    for (const char c : value_) {
      // The check comes before the multiplication, so an accepted index stays below about 11
      // million million and cannot overflow. Past that the index may wrap, but digits is already
      // false and it is not used.
      if (c < '0' || c > '9' || index > (1ull << 40)) digits = false;
      index = index * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // An empty value, one with other characters and an index past the last string all end in the
    // same error.
    const std::optional<std::u16string_view> text = digits ? strings_.At(index) : std::nullopt;
    if (!text)
      throw AtRow(row, "the cell " + CellName(column, row) + " names the shared string \"" + value_ +
                           "\", which the workbook does not have");
    cell_.assign(*text);
  } else if (type == "b") {
    // A stored value other than 1 or 0 is kept as it stands.
    cell_ = value_ == "1" ? u"TRUE" : value_ == "0" ? u"FALSE" : calc::FromUtf8(value_);
  } else {
    // A number, an error, a formula's text or a date as the file stores it.
    calc::DecodeUtf8(value_, cell_);
  }
}

}  // namespace tables
