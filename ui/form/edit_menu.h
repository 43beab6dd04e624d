#pragma once

#include <functional>

class QMenu;
class QWidget;

namespace ui {

// The commands of a text control's edit menu, and whether each can act right now. A command
// without a function is shown greyed, as is one that cannot act.
struct EditCommands {
  struct Command {
    std::function<void()> run;
    bool can_act = false;
  };
  Command undo, cut, copy, paste, erase, select_all;
};

// The standard edit menu: Undo, Cut, Copy, Paste, Delete, Select All. It shows only the
// shortcuts that work in the boxes (Ctrl with a letter reaches an amount box as a typed control
// character and is dropped there), and deletes itself when closed.
QMenu* CreateEditMenu(QWidget* parent, const EditCommands& commands);

}  // namespace ui
