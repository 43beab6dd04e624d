// The C++ half of the page's narrow way into the core (the JavaScript half is core_api.js):
// functions of texts and numbers, texts crossing as module_text.h has them. The sheet shows its
// writes through the page's showText and its errors through the page's reportError.
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "ui/form/edit_rules.h"
#include "ui/form/error_text.h"
#include "ui/form/key_outcome.h"
#include "ui/form/message_copy.h"
#include "ui/form/sheet_binding.h"
#include "ui/form/window_description.h"
#include "ui/web/description_json.h"
#include "ui/web/dom_key.h"
#include "ui/web/module_text.h"

EM_JS(void, quenlor_show_text, (int field, const char16_t* text, int length),
      { Module.page.showText(field, textAt(text, length)); });
EM_JS(void, quenlor_report_error,
      (const char16_t* caption, int caption_length, const char16_t* text, int text_length),
      { Module.page.reportError(textAt(caption, caption_length), textAt(text, text_length)); });

namespace {

using ui::form::BoxView;
using ui::form::ErrorMessage;
using ui::form::ErrorReport;
using ui::form::SheetBinding;
using ui::web::Give;
using ui::web::View;

class PageBox final : public BoxView {
 public:
  explicit PageBox(int field) : field_(field) {}
  void ShowText(std::u16string_view text) override {
    quenlor_show_text(field_, text.data(), static_cast<int>(text.size()));
  }

 private:
  int field_;
};

// The page has no program file to take a title from: its reports are captioned with the
// window's caption.
class PageReport final : public ErrorReport {
 public:
  void ReportError(const ErrorMessage& error) override {
    const std::u16string_view caption = ui::form::MainWindow().caption;
    quenlor_report_error(caption.data(), static_cast<int>(caption.size()), error.text.data(),
                         static_cast<int>(error.text.size()));
  }
};

struct Page {
  std::array<PageBox, calc::kFieldCount> boxes{PageBox(1), PageBox(2), PageBox(3), PageBox(4), PageBox(5),
                                               PageBox(6), PageBox(7), PageBox(8), PageBox(9)};
  PageReport report;
  std::unique_ptr<SheetBinding> binding;

  Page() {
    std::array<BoxView*, calc::kFieldCount> views{};
    for (std::size_t i = 0; i < views.size(); ++i) views[i] = &boxes[i];
    binding = std::make_unique<SheetBinding>(views, report);
  }
};

std::unique_ptr<Page> page;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char16_t* quenlor_description() { return Give(ui::web::DescriptionJson()); }

EMSCRIPTEN_KEEPALIVE const char16_t* quenlor_pasted_text(const char16_t* clipboard, int length) {
  return Give(std::u16string(ui::form::PastedText(View(clipboard, length))));
}

EMSCRIPTEN_KEEPALIVE int quenlor_paste_edits(const char16_t* pasted, int length, int has_selection) {
  return ui::form::PasteEdits(View(pasted, length), has_selection != 0);
}

// A text fit to show in a tooltip or a report (form::ShortenForDisplay).
EMSCRIPTEN_KEEPALIVE const char16_t* quenlor_shortened(const char16_t* text, int length) {
  return Give(ui::form::ShortenForDisplay(View(text, length)));
}

// What Ctrl+C in the report copies: its caption, its text and its one button.
EMSCRIPTEN_KEEPALIVE const char16_t* quenlor_message_copy(const char16_t* caption, int caption_length,
                                                          const char16_t* text, int text_length,
                                                          const char16_t* button, int button_length) {
  const std::u16string_view buttons[] = {View(button, button_length)};
  return Give(
      ui::form::MessageCopyText(View(caption, caption_length), View(text, text_length), buttons, u"\n"));
}

// Whether a press in the report copies it; modifiers as for quenlor_key_down.
EMSCRIPTEN_KEEPALIVE int quenlor_copies_message(const char16_t* key, int key_length, const char16_t* code,
                                                int code_length, int modifiers) {
  return ui::form::CopiesMessage(ui::web::KeyEventOf(View(key, key_length), View(code, code_length),
                                                     ui::web::ModifiersOfBits(modifiers)));
}

// A new sheet with the default texts, shown at once through showText; replaces any earlier one.
EMSCRIPTEN_KEEPALIVE void quenlor_start() {
  page.reset();
  page = std::make_unique<Page>();
}

// What the box does with a key press, as core_api.js names the numbers: 0 the browser acts, 1
// dropped, 2 erased back; modifiers in the bits of ui::web::kDomModifierBits.
static_assert(static_cast<int>(ui::form::KeyOutcome::kBoxActs) == 0 &&
              static_cast<int>(ui::form::KeyOutcome::kDrop) == 1 &&
              static_cast<int>(ui::form::KeyOutcome::kEraseBack) == 2);
EMSCRIPTEN_KEEPALIVE int quenlor_key_down(int field, const char16_t* key, int key_length,
                                          const char16_t* code, int code_length, int modifiers) {
  const auto event = ui::web::KeyEventOf(View(key, key_length), View(code, code_length),
                                         ui::web::ModifiersOfBits(modifiers));
  const ui::form::KeyOutcome outcome = ui::form::OutcomeOf(*page->binding, field, event);
  // The browser opens its own edit menu on both presses.
  return static_cast<int>(outcome == ui::form::KeyOutcome::kEditMenu ? ui::form::KeyOutcome::kBoxActs
                                                                     : outcome);
}

EMSCRIPTEN_KEEPALIVE int quenlor_key_press(int field, int key) {
  return page->binding->KeyPress(field, static_cast<char16_t>(key));
}

EMSCRIPTEN_KEEPALIVE int quenlor_user_edit(int field, const char16_t* text, int length) {
  return page->binding->UserEdit(field, View(text, length));
}

EMSCRIPTEN_KEEPALIVE const char16_t* quenlor_text(int field) {
  return Give(page->binding->Sheet().Text(field));
}

}  // extern "C"
