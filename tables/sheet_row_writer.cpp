/*
 * Turns computed records into cells and puts them into the rows' own markup. For each batch, Rows
 * copies the rows above the header, gives the header its headings, and for the others has
 * AppendCells fill cells_, which AppendRowWithCells then sets before the row's end tag. The text
 * goes straight to the piece, or through rows_ to the deflater. The member strings are scratch
 * space reused from row to row, so one writer serves one thread at a time.
 */
#include "tables/sheet_row_writer.h"

#include "calc/unicode_text.h"
#include "tables/cell_reference.h"
#include "tables/crc32.h"
#include "tables/row_sheet.h"
#include "tables/table_error.h"
#include "tables/xml_reader.h"
#include "tables/xml_tag_edit.h"

namespace tables {

namespace {

// A number's decimal exponent stays well within a double's.
constexpr std::size_t kSheetWholeDigits = 300;

// Leaves the tag open, as in <c r="H5" s="3", for the caller to add a type and close it. The style
// brings its own leading space.
void AppendCellStart(const std::string& column, std::int64_t row, const std::string& style,
                     std::string& out) {
  out += "<c r=\"";
  out += column;
  out += std::to_string(row);
  out += '"';
  out += style;
}

// The text is held in the cell itself, so the workbook's shared strings need no new entry;
// xml:space keeps blanks at its ends.
void AppendTextCell(const std::string& column, std::int64_t row, const std::string& style,
                    std::string_view text, std::string& out) {
  AppendCellStart(column, row, style, out);
  out += " t=\"inlineStr\"><is><t xml:space=\"preserve\">";
  AppendXmlText(text, out);
  out += "</t></is></c>";
}

}  // namespace

// Finds the positions of the digits first and appends only once every test has passed, which is
// how out stays untouched on false.
bool AppendSheetNumber(std::u16string_view text, std::string& out) {
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == u'-';
  if (negative) ++i;
  const auto digits_from = [&](std::size_t at) {
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') ++at;
    return at;
  };
  // In "-012.50" the whole part is 1 to 4 and the fraction 5 to 7; without the outer zeros they
  // are 2 to 4 and 5 to 6, which gives "-12.5".
  const std::size_t whole_begin = i, whole_end = digits_from(i);
  std::size_t fraction_begin = whole_end, fraction_end = whole_end;
  if (whole_end < text.size() && text[whole_end] == u'.') {
    fraction_begin = whole_end + 1;
    fraction_end = digits_from(fraction_begin);
  }
  // Refuses anything after the digits, as in "1,000", and a text with no digit at all, such as "-"
  // or ".". Both "5." and ".5" pass.
  if (fraction_end != text.size() || (whole_begin == whole_end && fraction_begin == fraction_end))
    return false;
  std::size_t significant_begin = whole_begin;  // the whole part without its leading zeros
  while (significant_begin < whole_end && text[significant_begin] == u'0') ++significant_begin;
  std::size_t kept_end = fraction_end;  // the fraction without its trailing zeros
  while (kept_end > fraction_begin && text[kept_end - 1] == u'0') --kept_end;
  // Counted without the leading zeros, so only digits that give the number its size use up the
  // limit.
  if (whole_end - significant_begin > kSheetWholeDigits) return false;
  // Nothing but zeros: "-0.00" becomes "0", without its sign.
  if (significant_begin == whole_end && kept_end == fraction_begin) {
    out += '0';
    return true;
  }
  if (negative) out += '-';
  // A fraction alone gets a zero before its point: ".50" becomes "0.5".
  if (significant_begin == whole_end) out += '0';
  for (std::size_t at = significant_begin; at < whole_end; ++at) out += static_cast<char>(text[at]);
  if (kept_end > fraction_begin) {
    out += '.';
    for (std::size_t at = fraction_begin; at < kept_end; ++at) out += static_cast<char>(text[at]);
  }
  return true;
}

std::optional<std::string> SheetNumberOf(std::u16string_view text) {
  std::string number;
  if (!AppendSheetNumber(text, number)) return std::nullopt;
  return number;
}

// Works byte by byte on UTF-8, where these three characters cannot occur inside a longer sequence.
// Quotes are left alone, so the result is not fit for an attribute value.
void AppendXmlText(std::string_view text, std::string& out) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
}

std::string ResultHeadingCells(std::uint32_t first_column, std::int64_t row) {
  std::string out;
  // Runs one past the fields: the last column takes the reports heading, while ResultHeading
  // counts fields from 1.
  for (int i = 0; i <= calc::kFieldCount; ++i) {
    std::string column;
    AppendColumnName(first_column + static_cast<std::uint32_t>(i), column);
    const std::u16string heading =
        i < calc::kFieldCount ? ResultHeading(i + 1) : std::u16string(kReportsHeading);
    AppendTextCell(column, row, "", calc::ToUtf8(heading), out);
  }
  return out;
}

void AppendRowWithCells(std::string_view markup, std::string_view cells, std::uint32_t first_column,
                        bool drop_block, std::string& out) {
  // The markup is one row held whole in memory, so the reader is fed once and finished before the
  // first token is taken.
  XmlReader xml;
  xml.Feed(markup);
  xml.Finish();
  using Token = XmlReader::Token;
  Token token = xml.Next();
  // What stands between the row before and this one, blanks most often.
  while (token != Token::kEnd && !(token == Token::kStartElement && xml.LocalName() == "row")) {
    out += xml.Raw();
    token = xml.Next();
  }
  if (token == Token::kEnd) throw TableError("a row of the sheet could not be read again");
  // Copied from the row's own tag, before the reader moves on, so that the two match even where
  // the tag is not written plainly as "row".
  const std::string end_tag = "</" + std::string(TagName(xml.Raw())) + ">";
  if (xml.SelfClosing()) {
    if (cells.empty()) {
      out += xml.Raw();
    } else {
      out += Opened(WithoutAttribute(xml.Raw(), "spans"));
      out += cells;
      out += end_tag;
    }
    return;
  }
  if (cells.empty()) {
    out += xml.Raw();
  } else {
    out += WithoutAttribute(xml.Raw(), "spans");
  }
  const std::size_t depth = xml.Depth();
  std::int64_t next_column = 0;
  for (token = xml.Next(); token != Token::kEnd; token = xml.Next()) {
    // The row's own end is the first to bring the depth below that of its start; ends of cells and
    // their values stay at or above it.
    if (token == Token::kEndElement && xml.Depth() < depth) {
      out += cells;
      out += xml.Raw();
      return;
    }
    if (token == Token::kStartElement && xml.Depth() <= depth + 1 && xml.LocalName() == "c") {
      std::int64_t column = next_column;
      if (const std::optional<std::string_view> r = xml.Attribute("r"))
        if (const std::optional<CellReference> reference = ReadCellReference(*r)) column = reference->column;
      next_column = column + 1;
      // With first_column 6, columns 6 to 15 (G to P) are dropped. This happens even when cells is
      // empty, so a row without a new result loses its old one.
      if (drop_block && column >= first_column && column < first_column + calc::kFieldCount + 1) {
        // The old result's cell, which the new one replaces.
        if (!xml.SelfClosing()) {
          // Reads on to the cell's own end tag, which the loop's next step then leaves behind.
          const std::size_t cell_depth = xml.Depth();
          while (token != Token::kEnd && !(token == Token::kEndElement && xml.Depth() < cell_depth))
            token = xml.Next();
        }
        continue;
      }
    }
    out += xml.Raw();
  }
  throw TableError("a row of the sheet ends before its end tag");
}

SheetRowWriter::SheetRowWriter(const ColumnPlan& plan, std::optional<std::uint32_t> marked_style,
                               std::unique_ptr<Deflater> deflater)
    : plan_(plan), deflater_(std::move(deflater)) {
  // With no marked style this stays empty, and reported rows are written like the others.
  if (marked_style) marked_ = " s=\"" + std::to_string(*marked_style) + "\"";
  // The letters are worked out once for all rows: with 6 carried columns they run from G to P.
  for (std::size_t i = 0; i < columns_.size(); ++i)
    AppendColumnName(static_cast<std::uint32_t>(plan_.carried + i), columns_[i]);
}

bool SheetRowWriter::AppendCells(const RecordBatch& batch, const RecordSpan& record, PieceOutput& into) {
  std::string& out = cells_;
  // Cleared before the early return, since Rows uses cells_ whatever the result; a blank row would
  // otherwise get the cells of the row before.
  out.clear();
  if (IsEmptyRecord(batch, record)) return false;
  const RowSheet sheet(InputCellsOf(plan_, batch, record, unquoted_));
  if (observer_ != nullptr) observer_->Row(batch, record, sheet);
  const bool reported = !sheet.Reports().empty();
  const std::string& style = reported ? marked_ : unmarked_;
  for (int field = 1; field <= calc::kFieldCount; ++field) {
    const std::string& column = columns_[static_cast<std::size_t>(field - 1)];
    const std::u16string& text = sheet.Text(field);
    const std::size_t cell_start = out.size();
    if (text.empty()) {
      // In a reported row an empty field still gets a cell, to carry the style, so that the
      // marking covers the block without gaps.
      if (!style.empty()) {
        AppendCellStart(column, record.line, style, out);
        out += "/>";
      }
    } else {
      AppendCellStart(column, record.line, style, out);
      out += "><v>";
      if (AppendSheetNumber(text, out)) {
        out += "</v></c>";
      } else {
        // No amount: a text cell in its place.
        out.resize(cell_start);
        utf8_.clear();
        calc::EncodeUtf8(text, utf8_);
        AppendTextCell(column, record.line, style, utf8_, out);
      }
    }
  }
  if (reported) {
    reports_.clear();
    sheet.AppendReports(reports_);
    utf8_.clear();
    calc::EncodeUtf8(reports_, utf8_);
    AppendTextCell(columns_.back(), record.line, style, utf8_, out);
  }
  // Counts only records that were computed, not blank ones, the header or the rows above it.
  ++into.rows;
  if (reported) ++into.rows_with_reports;
  return true;
}

void SheetRowWriter::Rows(const RecordBatch& batch, std::size_t first, PieceOutput& into) {
  into.bytes.clear();
  into.rows = into.rows_with_reports = 0;
  into.error.reset();
  into.deflated = false;
  // Without a deflater this is the piece's own buffer, and the rows need no second copy.
  std::string& rows = deflater_ != nullptr ? rows_ : into.bytes;
  rows.clear();
  const auto first_column = static_cast<std::uint32_t>(plan_.carried);
  try {
    for (std::size_t i = 0; i < batch.records.size(); ++i) {
      const RecordSpan& record = batch.records[i];
      if (batch.Markup(i).empty()) continue;  // a row the sheet leaves out, which stays out
      // With first 3, records 0 and 1 are copied, 2 is the header and results start at 3. With
      // first 0 there is no header here, and adding to i rather than subtracting from first avoids
      // wrapping below zero.
      if (i + 1 < first) {
        rows += batch.Markup(i);
      } else if (i + 1 == first) {
        AppendRowWithCells(batch.Markup(i), ResultHeadingCells(first_column, record.line), first_column, true,
                           rows);
      } else {
        AppendCells(batch, record, into);
        AppendRowWithCells(batch.Markup(i), cells_, first_column, true, rows);
      }
    }
  } catch (const TableError& error) {
    // Handed over with the piece instead of thrown; the rows after the failing one are not
    // written.
    into.error = error;
  }
  // Size and checksum are those of the text before compression, so they are taken from rows and
  // not from into.bytes.
  into.size = rows.size();
  into.crc = Crc32(rows);
  if (deflater_ != nullptr) {
    // Reset first, so that the piece's stream does not lean on the text of an earlier one.
    deflater_->Reset();
    deflater_->Deflate(rows, false, into.bytes);
    deflater_->Flush(into.bytes);
    into.deflated = true;
  }
}

}  // namespace tables
