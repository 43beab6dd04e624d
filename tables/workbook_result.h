#pragma once

// A workbook's result: the same archive, each part copied as its bytes stood, but the sheet that
// was run, written again with its result cells as the rows come, and the styles, with the marked
// style added where a row reported an error. The directory lists the parts in their old order.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tables/byte_source.h"
#include "tables/compression.h"
#include "tables/marked_style.h"
#include "tables/sheet_rewriter.h"
#include "tables/workbook_intake.h"
#include "tables/zip_archive.h"

namespace tables {

class WorkbookResult {
 public:
  // Writes the parts before the sheet and the sheet as far as its header row. Throws TableError,
  // and what the sink throws.
  WorkbookResult(const WorkbookIntake& intake, const Compression& compression, ByteSink& out);
  ~WorkbookResult();
  WorkbookResult(const WorkbookResult&) = delete;
  WorkbookResult& operator=(const WorkbookResult&) = delete;

  // The style of a reported row's result cells; none where the workbook has no styles to add
  // it to.
  std::optional<std::uint32_t> MarkedStyleIndex() const;
  // The next rows' results.
  void Rows(const PieceOutput& piece);
  // The rest of the sheet and the parts after it, and the directory.
  void Finish();

 private:
  class PartSink;

  const WorkbookIntake& intake_;
  std::unique_ptr<Inflater> inflater_;
  std::unique_ptr<Deflater> deflater_;
  std::unique_ptr<ZipWriter> writer_;
  std::unique_ptr<PartSink> part_sink_;
  std::optional<MarkedStyle> styles_;
  std::unique_ptr<SheetRewriter> sheet_;
  std::size_t next_entry_ = 0;  // the first not yet written
  bool styles_waiting_ = false;
  bool marked_ = false;
};

}  // namespace tables
