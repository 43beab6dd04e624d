#pragma once

#include <functional>

#include "ui/form/edit_menu.h"

class QMenu;
class QWidget;

namespace ui::qt {

// What each command of a text control's edit menu does there.
struct EditActions {
  std::function<void()> undo, cut, copy, paste, erase, select_all;
};

// The standard edit menu (form::EditMenuEntries) for a control in the given state, greying what
// cannot act; it deletes itself when closed.
QMenu* CreateEditMenu(QWidget* parent, const form::EditState& state, const EditActions& actions);

}  // namespace ui::qt
