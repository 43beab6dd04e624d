// The C++ half of the batch page's way into the tables tier for a file that is no table of text
// (the JavaScript half is workbook_api.js): what a file is, from its first bytes; the refusal of
// a compound file (an older binary workbook, one under a password), in the words the command
// line uses; and a workbook run through tables::WorkbookPass, as quenlor-batch -j 1 runs it, the
// file read a stretch at a time (script_source.h), its parts inflated and deflated by the page's
// script (browser_compression.h), the result's bytes handed to the script as they are written.
// Beside the result it keeps the workbook's sheets, the one run, what the page shows of its rows
// (row_preview.h) and how far the sheet has come.
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/unicode_text.h"
#include "tables/byte_source.h"
#include "tables/file_kind.h"
#include "tables/file_refusal.h"
#include "tables/progress_estimate.h"
#include "tables/table_error.h"
#include "tables/workbook.h"
#include "tables/workbook_pass.h"
#include "tables/zip_archive.h"
#include "ui/web/browser_codec.h"
#include "ui/web/browser_compression.h"
#include "ui/web/module_text.h"
#include "ui/web/progress_figures.h"
#include "ui/web/row_preview.h"
#include "ui/web/script_source.h"

// Hands the script the result's next bytes; gives 0, or -1 where it could not keep them.
EM_JS(int, quenlor_workbook_write, (const char* bytes, int size),
      { return workbookResult.write(bytes, size); });

namespace {

using ui::web::Give;
using ui::web::View;

class ScriptSink final : public tables::ByteSink {
 public:
  void Write(std::string_view bytes) override {
    if (bytes.empty()) return;
    if (quenlor_workbook_write(bytes.data(), static_cast<int>(bytes.size())) != 0)
      throw tables::TableError("the page cannot keep the result: its memory has run out");
  }
};

// The workbook the page hands in.
struct PageWorkbook {
  std::string name;  // UTF-8, for the messages
  ui::web::ScriptSource source;
  tables::Compression compression = ui::web::BrowserCompression();
  ScriptSink sink;
  std::vector<std::u16string> sheets;  // those with cells, in their order
  std::u16string chosen;
  std::unique_ptr<tables::WorkbookPass> pass;
  ui::web::RowPreview preview{[this] { return pass ? &pass->Opening() : nullptr; }};
  std::u16string refusal;

  PageWorkbook(std::string file_name, std::uint64_t size) : name(std::move(file_name)), source(size) {}

  void Refuse(const std::exception_ptr& failure) {
    refusal.clear();
    calc::DecodeUtf8(tables::FailureMessage(name, failure), refusal);
  }
};

std::unique_ptr<PageWorkbook> workbook;

// Runs a step of the workbook; gives 0, or 1 where it was refused.
template <typename Step>
int Guarded(Step step) {
  try {
    step();
    return 0;
  } catch (...) {
    workbook->Refuse(std::current_exception());
  }
  return 1;
}

// The sheets with cells, and the one that choice names (none: the tier's own choice).
void ReadSheets(PageWorkbook& book, const std::optional<std::u16string>& choice) {
  tables::ZipArchive archive(book.source);
  const std::unique_ptr<tables::Inflater> inflater = book.compression.inflater();
  const tables::Workbook map = tables::ReadWorkbook(archive, *inflater);
  for (const tables::Sheet& sheet : map.sheets)
    if (!sheet.part.empty()) book.sheets.push_back(sheet.name);
  book.chosen = tables::ChooseSheet(map, choice).name;
}

}  // namespace

extern "C" {

// What a file is, from its first bytes: 0 a table of text, 1 a zip archive (a workbook, or
// another), 2 a compound file.
EMSCRIPTEN_KEEPALIVE int quenlor_file_kind(const char* bytes, int size) {
  switch (tables::KindOfFile(std::string_view(bytes, static_cast<std::size_t>(size)))) {
    case tables::FileKind::kText:
      return 0;
    case tables::FileKind::kZip:
      return 1;
    case tables::FileKind::kCompoundFile:
      return 2;
  }
  return 0;
}

// A new file of that name and size, whose bytes the script gives; replaces any earlier one.
EMSCRIPTEN_KEEPALIVE void quenlor_workbook_open(const char16_t* name, int length, double size) {
  ui::web::ShowPreview(nullptr);
  workbook.reset();
  workbook =
      std::make_unique<PageWorkbook>(calc::ToUtf8(View(name, length)), static_cast<std::uint64_t>(size));
  ui::web::ShowPreview(&workbook->preview);
}

// Why the file, a compound file, is not read: what it is, and what to do; as quenlor-batch says
// it after its name.
EMSCRIPTEN_KEEPALIVE const char16_t* quenlor_workbook_compound_refusal() {
  Guarded([] {
    throw tables::TableError(tables::RefusalOfCompoundFile(tables::KindOfCompoundFile(workbook->source)));
  });
  return Give(workbook->refusal);
}

// Reads the workbook's sheets and, of the one named (none: has_sheet 0), as far as its header,
// handing the script the result's first bytes. Gives 0, or 1 where it was refused; the sheets
// are known where the workbook's map could be read.
EMSCRIPTEN_KEEPALIVE int quenlor_workbook_start(const char16_t* sheet, int length, int has_sheet) {
  std::optional<std::u16string> choice;
  if (has_sheet != 0) choice = std::u16string(View(sheet, length));
  return Guarded([&] {
    ReadSheets(*workbook, choice);
    tables::WorkbookChoices choices;
    choices.sheet = choice;
    workbook->pass = std::make_unique<tables::WorkbookPass>(workbook->source, choices, workbook->compression,
                                                            ui::web::BrowserCodecs(), workbook->sink);
    workbook->pass->SetObserver(&workbook->preview);
  });
}

// Writes the next piece of rows, or the rest of the workbook: 0 while rows remain, 1 once the
// result is complete, 2 where it was refused.
EMSCRIPTEN_KEEPALIVE int quenlor_workbook_step() {
  bool more = false;
  if (Guarded([&] { more = workbook->pass->Step(); }) != 0) return 2;
  return more ? 0 : 1;
}

EMSCRIPTEN_KEEPALIVE const char16_t* quenlor_workbook_refusal() { return Give(workbook->refusal); }

EMSCRIPTEN_KEEPALIVE int quenlor_workbook_sheet_count() { return static_cast<int>(workbook->sheets.size()); }
EMSCRIPTEN_KEEPALIVE const char16_t* quenlor_workbook_sheet(int index) {
  return Give(workbook->sheets.at(static_cast<std::size_t>(index)));
}
// The sheet run; empty before the workbook's map is read.
EMSCRIPTEN_KEEPALIVE const char16_t* quenlor_workbook_chosen() { return Give(workbook->chosen); }

EMSCRIPTEN_KEEPALIVE double quenlor_workbook_rows() {
  return workbook->pass ? static_cast<double>(workbook->pass->Rows()) : 0.0;
}
EMSCRIPTEN_KEEPALIVE double quenlor_workbook_rows_with_reports() {
  return workbook->pass ? static_cast<double>(workbook->pass->RowsWithReports()) : 0.0;
}

// How far the sheet has come, elapsed_seconds after the run began, by its bytes inflated:
// figures as progress_figures.h has them. The pass writes every row it has read before it
// returns, so that its rows read are its rows done.
EMSCRIPTEN_KEEPALIVE const double* quenlor_workbook_estimate(double elapsed_seconds) {
  const tables::WorkbookPass& pass = *workbook->pass;
  return ui::web::FiguresOf(tables::EstimateProgress(pass.Rows(), pass.Rows(), pass.Intake().BytesRead(),
                                                     pass.Intake().SheetBytes(), elapsed_seconds));
}

}  // extern "C"
