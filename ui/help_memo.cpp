/*
 * A read-only text pane whose selection is visible only while it has the focus. The focus events
 * call ShowSelection, which rebuilds the palette from the copy the constructor took, so hiding
 * changes colours and leaves the selection itself in place.
 */
#include "ui/help_memo.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <cmath>

#include "ui/edit_menu.h"

namespace ui {

HelpMemo::HelpMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  // Comes after setReadOnly, which resets these flags.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLayoutDirection(Qt::LeftToRight);
  // Saved before the first ShowSelection, which overwrites the widget's palette.
  shown_palette_ = palette();
  ShowSelection(false);
}

int HelpMemo::LineWidth() const {
  // The text is laid out inside the document's margins, less a caret's width at the line end.
  const int margins = static_cast<int>(std::ceil(2 * document()->documentMargin()));
  // The scroll bar is always on, so its width always comes off the line.
  return contentsRect().width() - verticalScrollBar()->sizeHint().width() - margins - cursorWidth();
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
    // The inactive group is hidden even when shown is true, so the selection also disappears while
    // the window is inactive.
    if (!shown || group == QPalette::Inactive) {
      colours.setColor(group, QPalette::Highlight, shown_palette_.color(group, QPalette::Base));
      colours.setColor(group, QPalette::HighlightedText, shown_palette_.color(group, QPalette::Text));
    }
  }
  setPalette(colours);
}

}  // namespace ui
