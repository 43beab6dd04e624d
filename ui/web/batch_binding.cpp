// The C++ half of the batch page's way into the tables tier (the JavaScript half is batch_api.js):
// one table at a time run through tables::TablePass, as quenlor-batch runs it with its
// default options and one thread, its bytes handed in a piece at a time and the result's bytes
// handed back as they are written; GB18030 through the browser's decoder (browser_codec.h).
// Beside the result it keeps what the page shows of it: the first rows, and the first rows
// that reported an error, each with the table's columns that name no field, the nine texts
// and the reports; and it tells how far the table has come as the command line's progress
// line does. Texts cross as module_text.h has them.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "calc/errors.h"
#include "calc/unicode_text.h"
#include "tables/columns.h"
#include "tables/progress_estimate.h"
#include "tables/row_sheet.h"
#include "tables/table_error.h"
#include "tables/table_pass.h"
#include "ui/form/error_text.h"
#include "ui/web/browser_codec.h"
#include "ui/web/module_text.h"

namespace {

using tables::RecordBatch;
using tables::RecordSpan;
using tables::RowSheet;
using ui::web::Give;
using ui::web::View;

// Rows the page shows of each kind.
constexpr std::size_t kShownRows = 100;

struct ShownRow {
  std::int64_t line;
  bool reported;
  std::vector<std::u16string> cells;  // the columns that name no field, the nine texts, the reports
};

// A text as the page may show it in a cell: a cell of thousands of characters would make the
// preview unreadable, and slow to lay out.
std::u16string Shown(std::u16string_view text) { return ui::form::ShortenForDisplay(text); }

class Preview final : public tables::RowObserver {
 public:
  explicit Preview(const tables::TablePass& pass) : pass_(pass) {}

  void Row(const RecordBatch& batch, const RecordSpan& record, const RowSheet& sheet) override {
    const bool reported = !sheet.Reports().empty();
    const bool first = rows_[0].size() < kShownRows;
    const bool first_reported = reported && rows_[1].size() < kShownRows;
    if (!first && !first_reported) return;
    ShownRow row{record.line, reported, {}};
    for (std::size_t column : Carried()) {
      std::u16string scratch;
      row.cells.push_back(column < record.cell_count
                              ? Shown(tables::CellValue(batch.Raw(record, column), scratch))
                              : std::u16string());
    }
    for (int field = 1; field <= calc::kFieldCount; ++field) row.cells.push_back(Shown(sheet.Text(field)));
    std::u16string reports;
    sheet.AppendReports(reports);
    row.cells.push_back(std::move(reports));
    if (first_reported) rows_[1].push_back(row);
    if (first) rows_[0].push_back(std::move(row));
  }

  // The headings of the shown cells.
  std::vector<std::u16string> Headings() {
    std::vector<std::u16string> headings;
    if (pass_.Opening() == nullptr) return headings;
    for (std::size_t column : Carried()) headings.push_back(Shown(pass_.Opening()->headings[column]));
    for (int field = 1; field <= calc::kFieldCount; ++field) headings.push_back(tables::ResultHeading(field));
    headings.emplace_back(tables::kReportsHeading);
    return headings;
  }

  // 0: the first rows; 1: the first rows that reported an error.
  const std::vector<ShownRow>& Rows(int kind) const { return rows_[kind == 0 ? 0 : 1]; }

 private:
  // The columns that name no field, a client's number and name among them.
  const std::vector<std::size_t>& Carried() {
    if (!carried_known_ && pass_.Opening() != nullptr) {
      const tables::TableOpening& opening = *pass_.Opening();
      for (std::size_t column = 0; column < opening.plan.carried; ++column) {
        bool names_a_field = false;
        for (int field = 1; field <= calc::kFieldCount; ++field)
          names_a_field = names_a_field || opening.plan.ColumnOf(field) == static_cast<int>(column);
        if (!names_a_field) carried_.push_back(column);
      }
      carried_known_ = true;
    }
    return carried_;
  }

  const tables::TablePass& pass_;
  std::vector<std::size_t> carried_;
  bool carried_known_ = false;
  std::vector<ShownRow> rows_[2];
};

// The table the page hands in.
struct PageTable {
  std::string name;  // UTF-8, for the messages
  tables::TablePass pass;
  Preview preview{pass};
  std::string out;
  std::u16string refusal;  // empty while the table is being read

  explicit PageTable(std::string table_name, const tables::ReadChoices& read)
      : name(std::move(table_name)), pass(read, {}, ui::web::BrowserCodecs()) {
    pass.SetObserver(&preview);
  }
};

std::unique_ptr<PageTable> table;

void Refuse(const std::string& message) {
  table->refusal.clear();
  calc::DecodeUtf8(message, table->refusal);
}

// Runs a step of the table; gives 0, or 1 where the table was refused (the rows before the
// fault are in the output).
template <typename Step>
int Guarded(Step step) {
  table->out.clear();
  try {
    step();
    return 0;
  } catch (...) {
    Refuse(tables::FailureMessage(table->name, std::current_exception()));
  }
  return 1;
}

}  // namespace

extern "C" {

// The size of the pieces the table is best handed in.
EMSCRIPTEN_KEEPALIVE int quenlor_batch_piece_bytes() { return static_cast<int>(tables::kPieceBytes); }

// How often the page redraws its progress at most, in milliseconds.
EMSCRIPTEN_KEEPALIVE int quenlor_batch_redraw_ms() { return tables::kProgressRedrawMs; }

// The heading of the result's column of reports.
EMSCRIPTEN_KEEPALIVE const char16_t* quenlor_batch_reports_heading() {
  return Give(std::u16string(tables::kReportsHeading));
}

// A new table, named as its file (whose extension hints at its delimiter, as for the command
// line); replaces any earlier one.
EMSCRIPTEN_KEEPALIVE void quenlor_batch_start(const char16_t* name, int length) {
  table.reset();
  const std::string file_name = calc::ToUtf8(View(name, length));
  tables::ReadChoices read;
  read.delimiter_hint = tables::DelimiterOfFileName(file_name);
  table = std::make_unique<PageTable>(file_name, read);
}

EMSCRIPTEN_KEEPALIVE int quenlor_batch_feed(const char* bytes, int size) {
  return Guarded(
      [&] { table->pass.Feed(std::string_view(bytes, static_cast<std::size_t>(size)), table->out); });
}

EMSCRIPTEN_KEEPALIVE int quenlor_batch_finish() {
  return Guarded([&] { table->pass.Finish(table->out); });
}

// The result's bytes of the last step.
EMSCRIPTEN_KEEPALIVE const char* quenlor_batch_output() { return table->out.data(); }
EMSCRIPTEN_KEEPALIVE int quenlor_batch_output_size() { return static_cast<int>(table->out.size()); }

// Why the table was refused, as the command line says it after its name.
EMSCRIPTEN_KEEPALIVE const char16_t* quenlor_batch_refusal() { return Give(table->refusal); }

// Counts as doubles, which hold them exactly far beyond any table.
EMSCRIPTEN_KEEPALIVE double quenlor_batch_rows() { return static_cast<double>(table->pass.Rows()); }
EMSCRIPTEN_KEEPALIVE double quenlor_batch_rows_with_reports() {
  return static_cast<double>(table->pass.RowsWithReports());
}

// How far the table has come, of table_bytes in all, elapsed_seconds after it began: the share
// of its rows done in whole percent, rows per second and the seconds left, each -1 for none;
// they stay until the next call. The pass writes every row it has read before it returns, so
// that its rows read are its rows done.
EMSCRIPTEN_KEEPALIVE const double* quenlor_batch_estimate(double table_bytes, double elapsed_seconds) {
  static double figures[3];
  const std::uint64_t rows = table->pass.Rows();
  const tables::ProgressEstimate estimate = tables::EstimateProgress(
      rows, rows, table->pass.BytesRead(), static_cast<std::uint64_t>(table_bytes), elapsed_seconds);
  const auto or_none = [](const auto& value) { return value ? static_cast<double>(*value) : -1.0; };
  figures[0] = or_none(estimate.percent_done);
  figures[1] = or_none(estimate.rows_per_second);
  figures[2] = or_none(estimate.seconds_left);
  return figures;
}

// The result's delimiter, once the header is matched: 0 a comma, 1 a tab, 2 a semicolon, 3
// another that the table's "sep=" line named; -1 before.
EMSCRIPTEN_KEEPALIVE int quenlor_batch_delimiter() {
  const tables::TableOpening* opening = table->pass.Opening();
  if (opening == nullptr) return -1;
  switch (opening->format.delimiter) {
    case tables::Delimiter::kComma:
      return 0;
    case tables::Delimiter::kTab:
      return 1;
    case tables::Delimiter::kSemicolon:
      return 2;
  }
  return 3;
}

// The preview: its headings, and its rows of each kind (0 the first, 1 those that reported).
EMSCRIPTEN_KEEPALIVE int quenlor_batch_heading_count() {
  return static_cast<int>(table->preview.Headings().size());
}
EMSCRIPTEN_KEEPALIVE const char16_t* quenlor_batch_heading(int index) {
  return Give(table->preview.Headings().at(static_cast<std::size_t>(index)));
}
EMSCRIPTEN_KEEPALIVE int quenlor_batch_shown_rows(int kind) {
  return static_cast<int>(table->preview.Rows(kind).size());
}
EMSCRIPTEN_KEEPALIVE double quenlor_batch_shown_line(int kind, int row) {
  return static_cast<double>(table->preview.Rows(kind).at(static_cast<std::size_t>(row)).line);
}
EMSCRIPTEN_KEEPALIVE int quenlor_batch_shown_reported(int kind, int row) {
  return table->preview.Rows(kind).at(static_cast<std::size_t>(row)).reported ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE const char16_t* quenlor_batch_shown_cell(int kind, int row, int cell) {
  return Give(
      table->preview.Rows(kind).at(static_cast<std::size_t>(row)).cells.at(static_cast<std::size_t>(cell)));
}

}  // extern "C"
