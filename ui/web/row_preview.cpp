/*
 * Keeps a bounded sample of a run's rows and hands it to the page's script by index. Row copies
 * the cells into two lists, and Headings builds its list in the same order, so that a cell and its
 * heading share an index. Both take the leading columns from Carried. The exported functions reach
 * the current preview through one pointer, which ShowPreview sets.
 */
#include "ui/web/row_preview.h"

#include <emscripten/emscripten.h>

#include <string_view>

#include "calc/errors.h"
#include "tables/columns.h"
#include "tables/row_sheet.h"
#include "ui/form/error_text.h"
#include "ui/web/module_text.h"

namespace ui::web {

namespace {

// Rows the page shows of each kind.
constexpr std::size_t kShownRows = 100;

// A text as the page may show it in a cell: a cell of thousands of characters would make the
// preview unreadable, and slow to lay out.
std::u16string Shown(std::u16string_view text) { return ui::form::ShortenForDisplay(text); }

// Not owned: it must be cleared or replaced before the preview it points to is destroyed, as
// quenlor_workbook_open does.
RowPreview* shown = nullptr;

// Lets RowsShown return a reference when no preview is set; the row count is then 0.
const std::vector<ShownRow> kNoRows;

const std::vector<ShownRow>& RowsShown(int kind) { return shown != nullptr ? shown->Rows(kind) : kNoRows; }

}  // namespace

void RowPreview::Row(const tables::RecordBatch& batch, const tables::RecordSpan& record,
                     const tables::RowSheet& sheet) {
  const bool reported = !sheet.Reports().empty();
  const bool first = rows_[0].size() < kShownRows;
  const bool first_reported = reported && rows_[1].size() < kShownRows;
  // Leaves before any text is built, so that rows past the sample cost little. With the first list
  // full, a row that reported still goes on while the second has room.
  if (!first && !first_reported) return;
  ShownRow row{record.line, reported, {}};
  for (std::size_t column : Carried()) {
    std::u16string scratch;
    // A record shorter than the header gets empty cells, which keeps the later cells under their
    // headings.
    row.cells.push_back(column < record.cell_count
                            ? Shown(tables::CellValue(batch.Raw(record, column), scratch))
                            : std::u16string());
  }
  for (int field = 1; field <= calc::kFieldCount; ++field) row.cells.push_back(Shown(sheet.Text(field)));
  std::u16string reports;
  sheet.AppendReports(reports);
  row.cells.push_back(std::move(reports));
  // The copy must come before the move below, which empties row.
  if (first_reported) rows_[1].push_back(row);
  if (first) rows_[0].push_back(std::move(row));
}

std::vector<std::u16string> RowPreview::Headings() {
  std::vector<std::u16string> headings;
  const tables::TableOpening* opening = opening_();
  if (opening == nullptr) return headings;
  for (std::size_t column : Carried()) headings.push_back(Shown(opening->headings[column]));
  for (int field = 1; field <= calc::kFieldCount; ++field) headings.push_back(tables::ResultHeading(field));
  headings.emplace_back(tables::kReportsHeading);
  return headings;
}

const std::vector<std::size_t>& RowPreview::Carried() {
  const tables::TableOpening* opening = opening_();
  // Worked out once, and only when the opening is known, so that an early call does not fix an
  // empty list.
  if (!carried_known_ && opening != nullptr) {
    for (std::size_t column = 0; column < opening->plan.carried; ++column) {
      bool names_a_field = false;
      for (int field = 1; field <= calc::kFieldCount; ++field)
        names_a_field = names_a_field || opening->plan.ColumnOf(field) == static_cast<int>(column);
      // With four carried columns and a field in column 2, this keeps 0, 1 and 3.
      if (!names_a_field) carried_.push_back(column);
    }
    carried_known_ = true;
  }
  return carried_;
}

void ShowPreview(RowPreview* preview) { shown = preview; }

}  // namespace ui::web

using ui::web::Give;
using ui::web::RowsShown;

extern "C" {

// The preview: its headings, and its rows of each kind (0 the first, 1 those that reported).
EMSCRIPTEN_KEEPALIVE int quenlor_batch_heading_count() {
  return ui::web::shown != nullptr ? static_cast<int>(ui::web::shown->Headings().size()) : 0;
}
EMSCRIPTEN_KEEPALIVE const char16_t* quenlor_batch_heading(int index) {
  return Give(ui::web::shown->Headings().at(static_cast<std::size_t>(index)));
}
EMSCRIPTEN_KEEPALIVE int quenlor_batch_shown_rows(int kind) {
  return static_cast<int>(RowsShown(kind).size());
}
EMSCRIPTEN_KEEPALIVE double quenlor_batch_shown_line(int kind, int row) {
  // A double holds line numbers exactly up to 2^53, well past the range of int.
  return static_cast<double>(RowsShown(kind).at(static_cast<std::size_t>(row)).line);
}
EMSCRIPTEN_KEEPALIVE int quenlor_batch_shown_reported(int kind, int row) {
  return RowsShown(kind).at(static_cast<std::size_t>(row)).reported ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE const char16_t* quenlor_batch_shown_cell(int kind, int row, int cell) {
  return Give(RowsShown(kind).at(static_cast<std::size_t>(row)).cells.at(static_cast<std::size_t>(cell)));
}

}  // extern "C"
