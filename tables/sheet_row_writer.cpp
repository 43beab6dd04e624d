#include "tables/sheet_row_writer.h"

#include "calc/unicode_text.h"
#include "tables/cell_reference.h"
#include "tables/row_sheet.h"

namespace tables {

namespace {

constexpr int kSheetDigits = 15;

void AppendCellStart(const std::string& column, std::int64_t row, const std::string& style, std::string& out) {
  out += "<c r=\"";
  out += column;
  out += std::to_string(row);
  out += '"';
  out += style;
}

void AppendTextCell(const std::string& column, std::int64_t row, const std::string& style, std::string_view text,
                    std::string& out) {
  AppendCellStart(column, row, style, out);
  out += " t=\"inlineStr\"><is><t xml:space=\"preserve\">";
  AppendXmlText(text, out);
  out += "</t></is></c>";
}

}  // namespace

std::optional<std::string> SheetNumberOf(std::u16string_view text) {
  std::size_t i = 0;
  std::string number;
  if (i < text.size() && text[i] == u'-') {
    number += '-';
    ++i;
  }
  std::string whole, fraction;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) whole += static_cast<char>(text[i]);
  if (i < text.size() && text[i] == u'.') {
    for (++i; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) fraction += static_cast<char>(text[i]);
  }
  if (i != text.size() || (whole.empty() && fraction.empty())) return std::nullopt;
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  fraction.erase(fraction.find_last_not_of('0') + 1);
  const std::size_t leading_zeros = whole.empty() ? std::min(fraction.find_first_not_of('0'), fraction.size()) : 0;
  if (whole.size() + fraction.size() - leading_zeros > kSheetDigits) return std::nullopt;
  if (whole.empty() && fraction.empty()) return std::string("0");
  number += whole.empty() ? "0" : whole;
  if (!fraction.empty()) number += "." + fraction;
  return number;
}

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
  for (int i = 0; i <= calc::kFieldCount; ++i) {
    std::string column;
    AppendColumnName(first_column + static_cast<std::uint32_t>(i), column);
    const std::u16string heading = i < calc::kFieldCount ? ResultHeading(i + 1) : std::u16string(kReportsHeading);
    AppendTextCell(column, row, "", calc::ToUtf8(heading), out);
  }
  return out;
}

SheetRowWriter::SheetRowWriter(const ColumnPlan& plan, std::optional<std::uint32_t> marked_style) : plan_(plan) {
  if (marked_style) marked_ = " s=\"" + std::to_string(*marked_style) + "\"";
  for (std::size_t i = 0; i < columns_.size(); ++i)
    AppendColumnName(static_cast<std::uint32_t>(plan_.carried + i), columns_[i]);
}

void SheetRowWriter::AppendCells(const RecordBatch& batch, const RecordSpan& record, PieceOutput& into) {
  std::string& out = into.bytes;
  if (IsEmptyRecord(batch, record)) {
    into.sheet_rows.push_back({out.size(), false});
    return;
  }
  const RowSheet sheet(InputCellsOf(plan_, batch, record, unquoted_));
  if (observer_ != nullptr) observer_->Row(batch, record, sheet);
  const bool reported = !sheet.Reports().empty();
  const std::string& style = reported ? marked_ : unmarked_;
  for (int field = 1; field <= calc::kFieldCount; ++field) {
    const std::string& column = columns_[static_cast<std::size_t>(field - 1)];
    const std::u16string& text = sheet.Text(field);
    if (text.empty()) {
      if (!style.empty()) {
        AppendCellStart(column, record.line, style, out);
        out += "/>";
      }
    } else if (const std::optional<std::string> number = SheetNumberOf(text)) {
      AppendCellStart(column, record.line, style, out);
      out += "><v>";
      out += *number;
      out += "</v></c>";
    } else {
      utf8_.clear();
      calc::EncodeUtf8(text, utf8_);
      AppendTextCell(column, record.line, style, utf8_, out);
    }
  }
  if (reported) {
    reports_.clear();
    sheet.AppendReports(reports_);
    utf8_.clear();
    calc::EncodeUtf8(reports_, utf8_);
    AppendTextCell(columns_.back(), record.line, style, utf8_, out);
  }
  ++into.rows;
  if (reported) ++into.rows_with_reports;
  into.sheet_rows.push_back({out.size(), reported});
}

void SheetRowWriter::Rows(const RecordBatch& batch, std::size_t first, PieceOutput& into) {
  into.bytes.clear();
  into.sheet_rows.clear();
  into.rows = into.rows_with_reports = 0;
  into.error.reset();
  for (std::size_t i = first; i < batch.records.size(); ++i) AppendCells(batch, batch.records[i], into);
}

}  // namespace tables
