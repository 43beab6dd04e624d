/*
 * Sets up the help text once from its description, then handles three things apart from the base
 * class: the frame, the keyboard's way to the edit menu, and the selection's colours. Focus
 * changes swap the palette and leave the selection itself alone. A keyboard menu request is sent
 * as an ordinary context menu event, so mouse and keyboard both end in contextMenuEvent.
 */
#include "ui/qt/help_memo.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include "ui/form/help_text.h"
#include "ui/qt/device_pixels.h"
#include "ui/qt/edit_menu.h"
#include "ui/qt/fonts.h"
#include "ui/qt/text_convert.h"
#include "ui/qt/typed_key.h"

namespace ui::qt {

HelpMemo::HelpMemo(const form::Control& memo, QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName(ToQString(form::ControlName(memo)));
  setGeometry(memo.place.left, memo.place.top, memo.place.width, memo.place.height);
  setAccessibleName(ToQString(form::AccessibleName(memo)));
  setFont(FixedTextFont(FontFor(memo.font)));
  setReadOnly(memo.read_only);
  // Must follow setReadOnly, which sets interaction flags of its own. The keyboard flag lets the
  // arrows move a caret; without the editable flag the memo still counts as read-only.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setLineWrapMode(memo.word_wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  setVerticalScrollBarPolicy(memo.scroll_bars == form::ScrollBars::kVertical ? Qt::ScrollBarAlwaysOn
                                                                             : Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLayoutDirection(Qt::LeftToRight);
  setPlainText(ToQString(form::HelpText(u"\n")));
  // Keeps the untouched colours before ShowSelection first overrides them; each later palette is
  // derived from this copy, so the real highlight can come back.
  shown_palette_ = palette();
  ShowSelection(false);
}

bool HelpMemo::event(QEvent* event) {
  // The memo's own paint event draws its frame; the text has a paint event of its own.
  if (event->type() == QEvent::Paint) {
    PaintFrame();
    return true;
  }
  return QPlainTextEdit::event(event);
}

void HelpMemo::PaintFrame() {
  QPainter painter(this);
  QStyleOptionFrame option;
  initStyleOption(&option);
  // The style strokes its frame: one device pixel wide, at the very edge.
  DrawOnDevicePixels(painter, *this, Unit::kDevicePixel, [&](QSize units) {
    option.rect = QRect(QPoint(), units);
    // What the rounding leaves between the frame and the text is the text's own background.
    painter.fillRect(option.rect, palette().base());
    style()->drawControl(QStyle::CE_ShapedFrame, &option, &painter, this);
  });
}

void HelpMemo::keyPressEvent(QKeyEvent* event) {
  // Shift+F10 opens the edit menu as the menu key does (the window system sends that one).
  if (ClassifyKeyPress(*event).kind == form::TypedKey::Kind::kEditMenu && event->key() != Qt::Key_Menu) {
    // The caret's rectangle is in viewport coordinates, so the viewport maps it to the screen and
    // receives the event, which the scroll area passes to contextMenuEvent.
    const QPoint at = cursorRect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at), event->modifiers());
    QCoreApplication::sendEvent(viewport(), &menu);
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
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
  const QTextCursor cursor = textCursor();
  form::EditState state;
  state.read_only = isReadOnly();
  state.has_selection = cursor.hasSelection();
  state.has_text = !document()->isEmpty();
  // The document counts a final paragraph separator that no selection can include: "abc" has a
  // count of 4, and selecting all of it runs from 0 to 3.
  state.all_selected =
      cursor.selectionStart() == 0 && cursor.selectionEnd() == document()->characterCount() - 1;
  // Only copy and select-all are given; the commands left empty appear greyed.
  EditActions actions;
  actions.copy = [this] { copy(); };
  actions.select_all = [this] { selectAll(); };
  // popup returns at once, while the callbacks hold this; the menu is the memo's child and so
  // cannot outlive it.
  CreateEditMenu(this, state, actions)->popup(event->globalPos());
  event->accept();
}

// Hides a selection by painting it in the plain text and background colours. The inactive group is
// hidden even when shown is true, so the selection also disappears while the window is not active.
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

}  // namespace ui::qt
