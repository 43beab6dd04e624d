/*
 * Builds each result line as UTF-16 text in line_, then encodes it, with its line end, onto the
 * output's bytes. Header writes what comes before the rows and throws where a line fails; Rows
 * runs through a batch's records and hands a failure back in the output instead. The line and the
 * scratch texts are members used again for each record, so one writer cannot serve two threads at
 * once.
 */
#include "tables/table_writer.h"

#include "tables/row_sheet.h"

namespace tables {

namespace {

TableError AtLine(const TableError& error, std::int64_t line) {
  TableError::Place place = error.Where();
  if (place.line == 0) place.line = line;
  return TableError(place, error.what());
}

}  // namespace

// With a comma as delimiter, a;b goes out as it is, a,b becomes "a,b", and a"b becomes "a""b".
void AppendCell(std::u16string_view text, Delimiter delimiter, std::u16string& out) {
  const char16_t separator = DelimiterChar(delimiter);
  bool quoted = false;
  for (char16_t c : text) {
    if (c == separator || c == u'"' || c == u'\r' || c == u'\n') {
      quoted = true;
      break;
    }
  }
  if (!quoted) {
    out.append(text);
    return;
  }
  out += u'"';
  for (char16_t c : text) {
    if (c == u'"') out += u'"';
    out += c;
  }
  out += u'"';
}

TableWriter::TableWriter(const ColumnPlan& plan, Delimiter read_with, const WriteFormat& format,
                         const CodecFactory& codecs)
    : plan_(plan), read_with_(read_with), format_(format), encoder_(format.encoding, codecs) {}

void TableWriter::AppendCellAsItStood(const RecordBatch& batch, const RecordSpan& record,
                                      std::size_t column) {
  const std::u16string_view raw = batch.Raw(record, column);
  // The raw text keeps its quotes, which fit only the delimiter it was read with: a bare 1;2 from
  // a comma table would fall into two cells in a semicolon one, so it is unquoted and quoted anew.
  if (read_with_ == format_.delimiter) {
    line_.append(raw);
  } else {
    AppendCell(CellValue(raw, scratch_), format_.delimiter, line_);
  }
}

void TableWriter::AppendInputCells(const RecordBatch& batch, const RecordSpan& record) {
  const char16_t separator = DelimiterChar(format_.delimiter);
  // Runs to the plan's count, not the record's: with four columns carried, a record of the cells a
  // and b gives a,b,, so that the result cells stay under their headings.
  for (std::size_t column = 0; column < plan_.carried; ++column) {
    if (column > 0) line_ += separator;
    if (column < record.cell_count) AppendCellAsItStood(batch, record, column);
  }
}

void TableWriter::EndLine(std::string& out, std::int64_t line) {
  line_.append(LineEndText(format_.line_end));
  const std::size_t before = out.size();
  try {
    encoder_.Encode(line_, out);
  } catch (const TableError& error) {
    // Whatever the encoder appended of the failed line is cut off, so that out ends with a whole
    // line.
    out.resize(before);
    throw AtLine(error, line);
  }
}

std::string TableWriter::Header(const RecordBatch& batch, const RecordSpan& header, bool sep_line) {
  // The place is worked out from the address, so header must be an element of batch.records
  // itself, not a copy.
  return Header(batch, static_cast<std::size_t>(&header - batch.records.data()), sep_line);
}

std::string TableWriter::Header(const RecordBatch& batch, std::size_t header_record, bool sep_line) {
  const RecordSpan& header = batch.records[header_record];
  const char16_t separator = DelimiterChar(format_.delimiter);
  std::string out(format_.bom ? encoder_.Bom() : std::string_view());
  if (sep_line) {
    line_.assign(u"sep=");
    line_ += separator;
    // The "sep=" line is no record; an error in it is placed on the line before the first one.
    EndLine(out, batch.records.front().line - 1);
  }
  for (std::size_t i = 0; i < header_record; ++i) {
    const RecordSpan& above = batch.records[i];
    line_.clear();
    // A record above the header keeps its own number of cells: it is neither filled up nor held to
    // the plan's columns.
    for (std::size_t column = 0; column < above.cell_count; ++column) {
      if (column > 0) line_ += separator;
      AppendCellAsItStood(batch, above, column);
    }
    EndLine(out, above.line);
  }
  line_.clear();
  AppendInputCells(batch, header);
  for (int field = 1; field <= calc::kFieldCount; ++field) {
    line_ += separator;
    AppendCell(ResultHeading(field), format_.delimiter, line_);
  }
  line_ += separator;
  AppendCell(kReportsHeading, format_.delimiter, line_);
  EndLine(out, header.line);
  return out;
}

TableWriter::RowKind TableWriter::AppendRow(const RecordBatch& batch, const RecordSpan& record) {
  if (record.cell_count > plan_.width) {
    TableError::Place place;
    place.line = record.line;
    throw TableError(place, "the record has " + std::to_string(record.cell_count) +
                                " cells, the header only " + std::to_string(plan_.width) +
                                ": every column needs a heading");
  }
  const char16_t separator = DelimiterChar(format_.delimiter);
  line_.clear();
  AppendInputCells(batch, record);
  if (IsEmptyRecord(batch, record)) {
    // One separator before each result field and one before the reports, so that the line has as
    // many cells as any other row; no sheet is run and the observer is not called.
    line_.append(calc::kFieldCount + 1, separator);
    return RowKind::kEmpty;
  }
  const RowSheet sheet(InputCellsOf(plan_, batch, record, unquoted_));
  if (observer_ != nullptr) observer_->Row(batch, record, sheet);
  for (int field = 1; field <= calc::kFieldCount; ++field) {
    line_ += separator;
    AppendCell(sheet.Text(field), format_.delimiter, line_);
  }
  line_ += separator;
  reports_.clear();
  sheet.AppendReports(reports_);
  AppendCell(reports_, format_.delimiter, line_);
  return sheet.Reports().empty() ? RowKind::kClean : RowKind::kReported;
}

void TableWriter::Rows(const RecordBatch& batch, std::size_t first, PieceOutput& output) {
  output.bytes.clear();
  output.rows = output.rows_with_reports = 0;
  output.error.reset();
  output.bytes.reserve(batch.text.size() * 2);
  for (std::size_t i = first; i < batch.records.size(); ++i) {
    const RecordSpan& record = batch.records[i];
    try {
      const RowKind kind = AppendRow(batch, record);
      EndLine(output.bytes, record.line);
      // Counted only once the line is encoded, so that the counts agree with the bytes. An empty
      // record's line is written but not counted.
      if (kind != RowKind::kEmpty) ++output.rows;
      if (kind == RowKind::kReported) ++output.rows_with_reports;
    } catch (const TableError& error) {
      // Kept rather than thrown, so that the caller still gets the rows before it; the records
      // after it are not tried.
      output.error = AtLine(error, record.line);
      break;
    }
  }
}

}  // namespace tables
