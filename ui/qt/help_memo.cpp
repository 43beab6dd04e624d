#include "ui/help_memo.h"

#include <QContextMenuEvent>
#include <QMenu>

#include "ui/edit_menu.h"

namespace ui {

HelpMemo::HelpMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLayoutDirection(Qt::LeftToRight);
  shown_palette_ = palette();
  ShowSelection(false);
}

void HelpMemo::focusInEvent(QFocusEvent* event) {
  ShowSelection(true);
  QPlainTextEdit::focusInEvent(event);
}

void HelpMemo::focusOutEvent(QFocusEvent* event) {
  ShowSelection(false);
  QPlainTextEdit::focusOutEvent(event);
}

void HelpMemo::contextMenuEvent(QContextMenuEvent* event) {
  // Read-only: the commands that would change the text are shown greyed.
  EditCommands commands;
  commands.copy = {[this] { copy(); }, textCursor().hasSelection()};
  commands.select_all = {[this] { selectAll(); }, !document()->isEmpty()};
  CreateEditMenu(this, commands)->popup(event->globalPos());
  event->accept();
}

void HelpMemo::ShowSelection(bool shown) {
  QPalette colours = shown_palette_;
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    if (!shown || group == QPalette::Inactive) {
      colours.setColor(group, QPalette::Highlight, shown_palette_.color(group, QPalette::Base));
      colours.setColor(group, QPalette::HighlightedText, shown_palette_.color(group, QPalette::Text));
    }
  }
  setPalette(colours);
}

}  // namespace ui
