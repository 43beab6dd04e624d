// The C++ half of the batch page's way into the batch tier (the JavaScript half is batch_api.js):
// one table at a time run through ui::batch::TablePass, as quenlor-batch runs it with its
// default options and one thread, its bytes handed in a piece at a time and the result's bytes
// handed back as they are written; GB18030 through the browser's decoder (browser_codec.h).
// Beside the result it keeps what the page shows of it: the first rows, and the first rows
// that reported an error, each with the table's columns that name no field, the nine texts
// and the reports. Texts cross as module_text.h has them.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "calc/errors.h"
#include "ui/batch/row_run.h"
#include "ui/batch/table_error.h"
#include "ui/batch/table_pass.h"
#include "ui/batch/unicode_text.h"
#include "ui/form/error_text.h"
#include "ui/web/browser_codec.h"
#include "ui/web/module_text.h"

namespace {

using ui::batch::RecordBatch;
using ui::batch::RecordSpan;
using ui::batch::RowRun;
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

class Preview final : public ui::batch::RowObserver {
 public:
  explicit Preview(const ui::batch::TablePass& pass) : pass_(pass) {}

  void Row(const RecordBatch& batch, const RecordSpan& record, const RowRun& run) override {
    const bool reported = !run.Reports().empty();
    const bool first = rows_[0].size() < kShownRows;
    const bool first_reported = reported && rows_[1].size() < kShownRows;
    if (!first && !first_reported) return;
    ShownRow row{record.line, reported, {}};
    for (std::size_t column : Carried()) {
      std::u16string scratch;
      row.cells.push_back(column < record.cell_count
                              ? Shown(ui::batch::CellValue(batch.Raw(record, column), scratch))
                              : std::u16string());
    }
    for (int field = 1; field <= calc::kFieldCount; ++field) row.cells.push_back(Shown(run.Text(field)));
    std::u16string reports;
    for (const std::u16string& report : run.Reports()) reports += (reports.empty() ? u"" : u" ") + report;
    row.cells.push_back(std::move(reports));
    if (first_reported) rows_[1].push_back(row);
    if (first) rows_[0].push_back(std::move(row));
  }

  // The headings of the shown cells.
  std::vector<std::u16string> Headings() {
    std::vector<std::u16string> headings;
    if (pass_.Opening() == nullptr) return headings;
    for (std::size_t column : Carried()) headings.push_back(Shown(pass_.Opening()->headings[column]));
    for (int field = 1; field <= calc::kFieldCount; ++field)
      headings.push_back(ui::batch::ResultHeading(field));
    headings.emplace_back(ui::batch::kReportsHeading);
    return headings;
  }

  // 0: the first rows; 1: the first rows that reported an error.
  const std::vector<ShownRow>& Rows(int kind) const { return rows_[kind == 0 ? 0 : 1]; }

 private:
  // The columns that name no field, a client's number and name among them.
  const std::vector<std::size_t>& Carried() {
    if (!carried_known_ && pass_.Opening() != nullptr) {
      const ui::batch::TableOpening& opening = *pass_.Opening();
      for (std::size_t column = 0; column < opening.plan.width; ++column) {
        bool names_a_field = false;
        for (int field = 1; field <= calc::kFieldCount; ++field)
          names_a_field = names_a_field || opening.plan.ColumnOf(field) == static_cast<int>(column);
        if (!names_a_field) carried_.push_back(column);
      }
      carried_known_ = true;
    }
    return carried_;
  }

  const ui::batch::TablePass& pass_;
  std::vector<std::size_t> carried_;
  bool carried_known_ = false;
  std::vector<ShownRow> rows_[2];
};

struct Run {
  std::string name;  // UTF-8, for the messages
  ui::batch::TablePass pass;
  Preview preview{pass};
  std::string out;
  std::u16string refusal;  // empty while the table is being read

  explicit Run(std::string table_name, const ui::batch::ReadOptions& read)
      : name(std::move(table_name)), pass(read, {}, ui::web::BrowserCodecs()) {
    pass.SetObserver(&preview);
  }
};

std::unique_ptr<Run> run;

void Refuse(const std::string& message) {
  run->refusal.clear();
  ui::batch::DecodeUtf8(message, run->refusal);
}

// Runs a step of the table; gives 0, or 1 where the table was refused (the rows before the
// fault are in the output).
template <typename Step>
int Guarded(Step step) {
  run->out.clear();
  try {
    step();
    return 0;
  } catch (const ui::batch::TableError& error) {
    Refuse(ui::batch::PlacedMessage(run->name, error));
  } catch (const std::bad_alloc&) {
    Refuse(run->name + ": not enough memory");
  }
  return 1;
}

}  // namespace

extern "C" {

// The size of the pieces the table is best handed in.
EMSCRIPTEN_KEEPALIVE int quenlor_batch_piece_bytes() { return static_cast<int>(ui::batch::kPieceBytes); }

// A new table, named as its file (whose extension names its delimiter, as for the command
// line); replaces any earlier one.
EMSCRIPTEN_KEEPALIVE void quenlor_batch_start(const char16_t* name, int length) {
  run.reset();
  const std::string file_name = calc::ToUtf8(View(name, length));
  ui::batch::ReadOptions read;
  read.delimiter = ui::batch::DelimiterOfFileName(file_name);
  run = std::make_unique<Run>(file_name, read);
}

EMSCRIPTEN_KEEPALIVE int quenlor_batch_feed(const char* bytes, int size) {
  return Guarded([&] { run->pass.Feed(std::string_view(bytes, static_cast<std::size_t>(size)), run->out); });
}

EMSCRIPTEN_KEEPALIVE int quenlor_batch_finish() {
  return Guarded([&] { run->pass.Finish(run->out); });
}

// The result's bytes of the last step.
EMSCRIPTEN_KEEPALIVE const char* quenlor_batch_output() { return run->out.data(); }
EMSCRIPTEN_KEEPALIVE int quenlor_batch_output_size() { return static_cast<int>(run->out.size()); }

// Why the table was refused, as the command line says it after its name.
EMSCRIPTEN_KEEPALIVE const char16_t* quenlor_batch_refusal() { return Give(run->refusal); }

// Counts as doubles, which hold them exactly far beyond any table.
EMSCRIPTEN_KEEPALIVE double quenlor_batch_rows() { return static_cast<double>(run->pass.Rows()); }
EMSCRIPTEN_KEEPALIVE double quenlor_batch_rows_with_reports() {
  return static_cast<double>(run->pass.RowsWithReports());
}

// The result's delimiter, once the header is matched: 0 a comma, 1 a tab; -1 before.
EMSCRIPTEN_KEEPALIVE int quenlor_batch_delimiter() {
  const ui::batch::TableOpening* opening = run->pass.Opening();
  if (opening == nullptr) return -1;
  return opening->format.delimiter == ui::batch::Delimiter::kTab ? 1 : 0;
}

// The preview: its headings, and its rows of each kind (0 the first, 1 those that reported).
EMSCRIPTEN_KEEPALIVE int quenlor_batch_heading_count() {
  return static_cast<int>(run->preview.Headings().size());
}
EMSCRIPTEN_KEEPALIVE const char16_t* quenlor_batch_heading(int index) {
  return Give(run->preview.Headings().at(static_cast<std::size_t>(index)));
}
EMSCRIPTEN_KEEPALIVE int quenlor_batch_shown_rows(int kind) {
  return static_cast<int>(run->preview.Rows(kind).size());
}
EMSCRIPTEN_KEEPALIVE double quenlor_batch_shown_line(int kind, int row) {
  return static_cast<double>(run->preview.Rows(kind).at(static_cast<std::size_t>(row)).line);
}
EMSCRIPTEN_KEEPALIVE int quenlor_batch_shown_reported(int kind, int row) {
  return run->preview.Rows(kind).at(static_cast<std::size_t>(row)).reported ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE const char16_t* quenlor_batch_shown_cell(int kind, int row, int cell) {
  return Give(
      run->preview.Rows(kind).at(static_cast<std::size_t>(row)).cells.at(static_cast<std::size_t>(cell)));
}

}  // extern "C"
