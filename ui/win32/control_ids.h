#pragma once

#include "ui/form/window_description.h"

namespace ui::win32 {

// The control id of each control, by which the window and a test find it: box N is 100 + N, the
// help text 201, label N 300 + N. None is 1 or 2, the ids a dialog gives OK and Cancel.
constexpr int ControlId(form::ControlKind kind, int number) {
  switch (kind) {
    case form::ControlKind::kEdit:
      return 100 + number;
    case form::ControlKind::kMemo:
      return 200 + number;
    case form::ControlKind::kLabel:
      break;
  }
  return 300 + number;
}
constexpr int ControlId(const form::Control& control) { return ControlId(control.kind, control.number); }

// The field whose box has that id, or 0.
constexpr int FieldOfId(int id) { return id > 100 && id <= 109 ? id - 100 : 0; }

}  // namespace ui::win32
