#include "tables/table_opening.h"

#include <algorithm>

#include "calc/unicode_text.h"
#include "tables/table_error.h"

namespace tables {

bool FormSettled(const TableReader& reader, std::uint64_t bytes_read, bool ended) {
  // A first record that ended at a CR at the end of a piece has a line end that the next
  // piece's first unit gives.
  return ended || (reader.FirstLineEnd() && (reader.EncodingFound() || bytes_read >= kSettleBytes));
}

WriteFormat ResultFormat(const FormatChoices& chosen, const TableReader& reader, Delimiter read_with) {
  const Encoding read_in = reader.EncodingFound().value_or(Encoding::kUtf8);
  WriteFormat format;
  format.encoding = chosen.encoding.value_or(read_in);
  const bool utf16 = format.encoding == Encoding::kUtf16Le || format.encoding == Encoding::kUtf16Be;
  format.bom = chosen.bom.value_or(format.encoding == read_in ? reader.HadBom() : utf16);
  if (format.bom && IsLegacy(format.encoding))
    throw TableError("a result in " + std::string(EncodingName(format.encoding)) +
                     " has no byte-order mark: a mark is for UTF-8 and UTF-16 only");
  format.delimiter = chosen.delimiter.value_or(read_with);
  format.line_end = chosen.line_end.value_or(reader.FirstLineEnd().value_or(LineEnd::kLf));
  return format;
}

namespace {

// "commas", or the character in quotes.
std::string Separated(Delimiter delimiter) {
  switch (delimiter) {
    case Delimiter::kComma:
      return "commas";
    case Delimiter::kTab:
      return "tabs";
    case Delimiter::kSemicolon:
      return "semicolons";
  }
  return "\"" + calc::ToUtf8(std::u16string(1, DelimiterChar(delimiter))) + "\"";
}

// Where a header named no field, which delimiter its cells were taken to be separated by, and
// how: the delimiter is the likeliest cause when a table has any header at all. The words fit
// the command line and the page alike.
std::string NoFieldHint(const TableReader& reader) {
  const Delimiter delimiter = *reader.DelimiterFound();
  std::string hint = "; its cells were taken as separated by " + Separated(delimiter);
  switch (reader.DelimiterSource()) {
    case RecordSplitter::Source::kNamed:
      return hint + ", as chosen";
    case RecordSplitter::Source::kSepLine:
      return hint + ", as the table's \"sep=\" line says";
    case RecordSplitter::Source::kHint:
      hint += " (from the file's name)";
      break;
    case RecordSplitter::Source::kFirstLine:
      hint += " (found from its header)";
      break;
  }
  const char other = delimiter == Delimiter::kComma ? ';' : ',';
  return hint + ": where another character separates them, a first line such as \"sep=" + other +
         "\" names it";
}

}  // namespace

bool HeaderSearchable(const RecordBatch& first, std::uint64_t bytes_read, bool ended) {
  return ended || first.records.size() >= kHeaderSearchRecords || bytes_read >= kSettleBytes;
}

namespace {

// Whether the record's cells name a field, by a number alone too where numbers_name.
bool NamesAField(const RecordBatch& batch, const RecordSpan& record, bool numbers_name) {
  std::u16string scratch;
  for (std::size_t cell = 0; cell < record.cell_count; ++cell) {
    const std::u16string_view text = CellValue(batch.Raw(record, cell), scratch);
    try {
      const std::optional<int> field = FieldOfHeading(text);
      if (field && (numbers_name || !IsNumberAlone(text))) return true;
    } catch (const TableError&) {
      // A number and a name of two fields: a heading, which the header's match then refuses.
      return true;
    }
  }
  return false;
}

}  // namespace

std::size_t HeaderOf(const RecordBatch& first) {
  const std::size_t searched = std::min(first.records.size(), kHeaderSearchRecords);
  for (std::size_t i = 0; i < searched; ++i)
    if (NamesAField(first, first.records[i], i == 0)) return i;
  return 0;
}

TableOpening OpenTable(const RecordBatch& first, const TableReader& reader, const FormatChoices& chosen,
                       const CodecFactory& codecs) {
  TableOpening opening;
  opening.header = HeaderOf(first);
  const RecordSpan& header = first.records[opening.header];
  std::u16string scratch;
  for (std::size_t cell = 0; cell < header.cell_count; ++cell)
    opening.headings.emplace_back(CellValue(first.Raw(header, cell), scratch));
  opening.plan = MatchColumns(opening.headings, header.line, NoFieldHint(reader));
  opening.read_with = *reader.DelimiterFound();
  opening.sep_line = reader.HadSepLine();
  opening.format = ResultFormat(chosen, reader, opening.read_with);
  opening.result_start = TableWriter(opening.plan, opening.read_with, opening.format, codecs)
                             .Header(first, opening.header, opening.sep_line);
  return opening;
}

}  // namespace tables
