#pragma once

// The sheet that was run, written back as it stood with the result cells added: each row read
// again from the part as the rows' results come, in the same order, and passed through with the
// result cells before its end; the header row's with the result headings; the stated extent
// widened to the result columns. In a sheet that already holds a result block, the old block's
// cells (below the header) are left out, its new cells taking their place.

#include <cstddef>
#include <cstdint>
#include <string>

#include "tables/byte_source.h"
#include "tables/table_writer.h"
#include "tables/xml_part_reader.h"

namespace tables {

class SheetRewriter {
 public:
  // header: the header's place among the sheet's rows, from 0; first_column: the first of the
  // ten result columns. Passes the sheet through to the end of the header row. Throws TableError.
  SheetRewriter(const ZipArchive& archive, const ZipEntry& sheet, Inflater& inflater, std::size_t header,
                std::uint32_t first_column, ByteSink& out);
  // The next rows' results, each for the sheet's next row.
  void Rows(const PieceOutput& piece);
  // The rest of the sheet.
  void Finish();

 private:
  // Passes tokens through up to the next row, and that row with cells added before its end (the
  // header's with the headings); false where the sheet has no more rows.
  bool NextRow(std::string_view cells, bool drop_block, bool header);
  // A token as it stood, or edited.
  void Pass(XmlReader::Token token);
  void Emit(std::string_view bytes);
  void Flush();
  // Consumes the rest of the element whose start was the last token.
  void Skip();

  XmlPartReader part_;
  std::uint32_t first_column_;
  ByteSink& out_;
  std::string buffer_;
  std::int64_t last_row_ = 0;
  bool in_data_ = false;
  bool data_ended_ = false;
};

}  // namespace tables
