#include "ui/web/module_text.h"

#include <emscripten/emscripten.h>

#include <utility>

namespace {

std::u16string given;  // the last text given back

}  // namespace

namespace ui::web {

const char16_t* Give(std::u16string text) {
  given = std::move(text);
  return given.c_str();
}

}  // namespace ui::web

extern "C" EMSCRIPTEN_KEEPALIVE int quenlor_given_length() { return static_cast<int>(given.size()); }
