#pragma once

#include <QString>

class QWidget;

namespace ui::qt {

// A modal box with the error icon, the text as plain text and one OK button, owned by owner
// (none: a box of its own). While it is up, no window of the program takes input; afterwards
// owner is active again with the focus where it was. Ctrl+C in it copies its caption, text and
// button as a Windows message box does (form::MessageCopyText).
void ShowErrorBox(const QString& caption, const QString& text, QWidget* owner);

}  // namespace ui::qt
