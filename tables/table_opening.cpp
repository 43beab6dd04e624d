#include "tables/table_opening.h"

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

TableOpening OpenTable(const RecordBatch& first, const TableReader& reader, const FormatChoices& chosen,
                       const CodecFactory& codecs) {
  const RecordSpan& header = first.records.front();
  TableOpening opening;
  std::u16string scratch;
  for (std::size_t cell = 0; cell < header.cell_count; ++cell)
    opening.headings.emplace_back(CellValue(first.Raw(header, cell), scratch));
  opening.plan = MatchColumns(opening.headings, header.line);
  opening.read_with = *reader.DelimiterFound();
  opening.format = ResultFormat(chosen, reader, opening.read_with);
  opening.result_start =
      TableWriter(opening.plan, opening.read_with, opening.format, codecs).Header(first, header);
  return opening;
}

}  // namespace tables
