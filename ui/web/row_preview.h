#pragma once

// What the batch page shows of a run before its download, a table's or a sheet's alike: the
// first rows, and the first rows that reported an error, each with the columns that name no
// field (a client's number and name), the nine texts and the reports, every text shortened as a
// box shows it. The page's script reads the preview of the last run begun through the
// functions quenlor_batch_heading_count and the rest (row_preview.cpp).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tables/table_opening.h"
#include "tables/table_writer.h"

namespace ui::web {

struct ShownRow {
  std::int64_t line;
  bool reported;
  std::vector<std::u16string> cells;  // the columns that name no field, the nine texts, the reports
};

class RowPreview final : public tables::RowObserver {
 public:
  // opening: the run's header and its match; null until they are known.
  explicit RowPreview(std::function<const tables::TableOpening*()> opening) : opening_(std::move(opening)) {}

  void Row(const tables::RecordBatch& batch, const tables::RecordSpan& record,
           const tables::RowSheet& sheet) override;
  // The headings of the shown cells; none before the header is known.
  std::vector<std::u16string> Headings();
  // 0: the first rows; 1: the first rows that reported an error.
  const std::vector<ShownRow>& Rows(int kind) const { return rows_[kind == 0 ? 0 : 1]; }

 private:
  const std::vector<std::size_t>& Carried();

  std::function<const tables::TableOpening*()> opening_;
  std::vector<std::size_t> carried_;
  bool carried_known_ = false;
  std::vector<ShownRow> rows_[2];
};

// The preview the page's script reads from now on; null for none.
void ShowPreview(RowPreview* preview);

}  // namespace ui::web
