// The C++ half of the batch page's way into the tables tier (the JavaScript half is batch_api.js):
// one table at a time run through tables::TablePass, as quenlor-batch runs it with its
// default options and one thread, its bytes handed in a piece at a time and the result's bytes
// handed back as they are written; GB18030 through the browser's decoder (browser_codec.h).
// Beside the result it keeps what the page shows of it (row_preview.h), and it tells how far
// the table has come as the command line's progress line does. Texts cross as module_text.h
// has them. A workbook is run by workbook_binding.cpp.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "calc/unicode_text.h"
#include "tables/columns.h"
#include "tables/progress_estimate.h"
#include "tables/table_error.h"
#include "tables/table_pass.h"
#include "ui/web/browser_codec.h"
#include "ui/web/module_text.h"
#include "ui/web/progress_figures.h"
#include "ui/web/row_preview.h"

namespace {

using ui::web::Give;
using ui::web::View;

// The table the page hands in.
struct PageTable {
  std::string name;  // UTF-8, for the messages
  tables::TablePass pass;
  ui::web::RowPreview preview{[this] { return pass.Opening(); }};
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
  ui::web::ShowPreview(nullptr);
  table.reset();
  const std::string file_name = calc::ToUtf8(View(name, length));
  tables::ReadChoices read;
  read.delimiter_hint = tables::DelimiterOfFileName(file_name);
  table = std::make_unique<PageTable>(file_name, read);
  ui::web::ShowPreview(&table->preview);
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
  const std::uint64_t rows = table->pass.Rows();
  return ui::web::FiguresOf(tables::EstimateProgress(
      rows, rows, table->pass.BytesRead(), static_cast<std::uint64_t>(table_bytes), elapsed_seconds));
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

}  // extern "C"
