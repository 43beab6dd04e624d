#pragma once

// A workbook's result: the same archive, each part copied as its bytes stood, but the sheet that
// was run, written again as its rows come with their result cells (sheet_row_writer.h), its
// stated extent widened to them, and the styles, with the marked style added where a row
// reported an error. The directory lists the parts in their old order.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tables/byte_source.h"
#include "tables/compression.h"
#include "tables/marked_style.h"
#include "tables/workbook_intake.h"
#include "tables/zip_archive.h"

namespace tables {

class WorkbookResult {
 public:
  // Writes the parts before the sheet and the sheet's start. Throws TableError, and what the sink
  // throws.
  WorkbookResult(const WorkbookIntake& intake, const Compression& compression, ByteSink& out);
  ~WorkbookResult();
  WorkbookResult(const WorkbookResult&) = delete;
  WorkbookResult& operator=(const WorkbookResult&) = delete;

  // The style of a reported row's result cells; none where the workbook has no styles to add
  // it to.
  std::optional<std::uint32_t> MarkedStyleIndex() const;
  // The next rows, as SheetRowWriter wrote them.
  void Rows(const PieceOutput& piece);
  // The rest of the sheet and the parts after it, and the directory.
  void Finish();

 private:
  const WorkbookIntake& intake_;
  std::unique_ptr<Inflater> inflater_;
  std::unique_ptr<Deflater> deflater_;
  std::unique_ptr<ZipWriter> writer_;
  std::optional<MarkedStyle> styles_;
  std::size_t next_entry_ = 0;  // the first not yet written
  bool styles_waiting_ = false;
  bool marked_ = false;
};

}  // namespace tables
