#include "ui/qt/amount_edit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QTextLayout>

#include "ui/form/edit_rules.h"
#include "ui/form/error_text.h"
#include "ui/qt/device_pixels.h"
#include "ui/qt/edit_menu.h"
#include "ui/qt/fonts.h"
#include "ui/qt/text_convert.h"
#include "ui/qt/typed_key.h"

namespace ui::qt {

namespace {

// The toolkit keeps two pixels clear at either side of a line edit's text.
constexpr int kHorizontalMargin = 2;
// The caret's rectangle reaches five pixels left of the caret.
constexpr int kCaretRectLead = 5;

QTextLayout* LaidOut(QTextLayout& layout) {
  QTextOption option = layout.textOption();
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  layout.setTextOption(option);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  return &layout;
}

}  // namespace

AmountEdit::AmountEdit(const form::Control& box, QWidget* parent)
    : QLineEdit(parent),
      result_(box.read_only),
      flat_border_(box.border == form::Border::kFlat),
      // A flat box has its border painted over the frameless box; the text keeps clear of it.
      plain_margins_(flat_border_ ? QMargins(1, 1, 1, 1) : QMargins()) {
  setObjectName(ToQString(form::ControlName(box)));
  setFont(FontFor(box.font));
  setGeometry(box.place.left, box.place.top, box.place.width, box.place.height);
  setAlignment((box.alignment == form::Alignment::kRight ? Qt::AlignRight : Qt::AlignLeft) |
               Qt::AlignVCenter);
  setMaxLength(form::kMaxTextLength);
  // The selection shows only while the box has the focus, also when the window is inactive.
  QPalette colours = palette();
  colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Base));
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   colours.color(QPalette::Active, QPalette::Text));
  setPalette(colours);
  setAcceptDrops(false);
  // Digits only would matter to typing, which a read-only box takes none of; the program's
  // writes hold a "." and are never filtered.
  setReadOnly(box.read_only);
  setAttribute(Qt::WA_InputMethodEnabled, false);  // after setReadOnly, which sets it
  setFrame(!flat_border_);
  setTextMargins(plain_margins_);
  setAccessibleName(ToQString(form::AccessibleName(box)));
  setText(ToQString(box.text));
  connect(this, &QLineEdit::textEdited, this, &AmountEdit::userEdited);
  connect(this, &QLineEdit::textChanged, this, &AmountEdit::UpdateCut);
  UpdateCut();
}

void AmountEdit::SetKeyJudge(KeyJudge judge) { key_judge_ = std::move(judge); }

void AmountEdit::ShowText(std::u16string_view text) {
  if (ViewOf(this->text()) != text) setText(ToQString(text));
}

QRect AmountEdit::TextArea() const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  return style()
      ->subElementRect(QStyle::SE_LineEditContents, &option, this)
      .marginsRemoved(textMargins())
      .adjusted(kHorizontalMargin, 0, -kHorizontalMargin, 0);
}

int AmountEdit::TextStartX() const {
  QTextLayout layout(text(), font());
  const qreal caret = LaidOut(layout)->lineAt(0).cursorToX(cursorPosition());
  return cursorRect().x() + kCaretRectLead - qRound(caret);
}

form::HiddenEnds AmountEdit::HiddenEnds() const {
  if (!cut_) return {};
  QTextLayout layout(text(), font());
  const int width = qRound(LaidOut(layout)->lineAt(0).naturalTextWidth());
  const int start = TextStartX();
  // The text is clipped to the area inside the margins, the toolkit's clear pixels included.
  const QRect shown = TextArea().adjusted(-kHorizontalMargin, 0, kHorizontalMargin, 0);
  return form::HiddenEndsOf(start, start + width, shown.left(), shown.right() + 1);
}

void AmountEdit::UpdateCut() {
  const QMargins room(form::kCutMark.room, 0, form::kCutMark.room, 0);
  const QRect plain_area = cut_ ? TextArea().marginsAdded(room) : TextArea();
  // As the toolkit decides whether a text fits: with its caret's pixel and the font's overhangs.
  const QFontMetrics metrics(font());
  const int overhang = 2 * std::max(0, -metrics.minLeftBearing()) + std::max(0, -metrics.minRightBearing());
  const bool cut = metrics.horizontalAdvance(text()) + 1 + overhang > plain_area.width();
  if (cut != cut_) {
    cut_ = cut;
    setTextMargins(cut_ ? plain_margins_ + room : plain_margins_);
  }
  if (!cut_) {
    setToolTip({});
    return;
  }
  // Shortened as an error box shortens a message: a tooltip of a pasted line of thousands of
  // characters would freeze the window as well.
  const QString shown = ToQString(form::ShortenForDisplay(ViewOf(text())));
  setToolTip(Qt::mightBeRichText(shown) ? Qt::convertFromPlainText(shown, Qt::WhiteSpacePre) : shown);
}

void AmountEdit::PasteClipboard() {
  if (isReadOnly()) return;
  const QString clipboard = QGuiApplication::clipboard()->text();
  const std::u16string_view pasted = form::PastedText(ViewOf(clipboard));
  if (form::PasteEdits(pasted, hasSelectedText())) insert(ToQString(pasted));
}

QVariant AmountEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  // The attribute alone leaves QLineEdit answering "enabled", and a compose or input method
  // context would still commit text past the key filter.
  if (query == Qt::ImEnabled) return false;
  return QLineEdit::inputMethodQuery(query);
}

bool AmountEdit::event(QEvent* event) {
  if (event->type() == QEvent::InputMethod) {
    event->accept();
    return true;
  }
  return QLineEdit::event(event);
}

void AmountEdit::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  const form::KeyOutcome outcome =
      key_judge_ ? key_judge_(NeutralKeyEvent(*event, text)) : form::KeyOutcome::kBoxActs;
  switch (outcome) {
    case form::KeyOutcome::kDrop:
      event->accept();
      return;
    case form::KeyOutcome::kEraseBack:
      if (!isReadOnly()) backspace();
      event->accept();
      return;
    case form::KeyOutcome::kEditMenu:
      // The window system turns the menu key into a context menu event of its own; Shift+F10 it
      // leaves to the box.
      if (event->key() != Qt::Key_Menu) {
        const QPoint at = cursorRect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, mapToGlobal(at), event->modifiers());
        QCoreApplication::sendEvent(this, &menu);
        event->accept();
        return;
      }
      break;
    case form::KeyOutcome::kBoxActs:
      break;  // the line edit types, deletes or moves as it does for any text box
  }
  if (event->matches(QKeySequence::Paste)) {
    PasteClipboard();
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void AmountEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // Only a click with the left button places the caret; a box focused by any other press (the
  // right click that opens the menu) selects its whole text, so that Paste replaces it.
  if (event->reason() == Qt::MouseFocusReason && !QGuiApplication::mouseButtons().testFlag(Qt::LeftButton))
    selectAll();
}

void AmountEdit::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) {
    event->accept();
    return;
  }
  QLineEdit::mousePressEvent(event);
}

void AmountEdit::mouseReleaseEvent(QMouseEvent* event) {
  // The release is where the toolkit pastes the X selection.
  if (event->button() == Qt::MiddleButton) {
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void AmountEdit::contextMenuEvent(QContextMenuEvent* event) {
  form::EditState state;
  state.read_only = isReadOnly();
  state.can_undo = isUndoAvailable();
  state.has_selection = hasSelectedText();
  state.clipboard_has_text = !QGuiApplication::clipboard()->text().isEmpty();
  state.has_text = !text().isEmpty();
  state.all_selected = selectedText().size() == text().size();
  EditActions actions;
  actions.undo = [this] { undo(); };
  actions.cut = [this] { cut(); };
  actions.copy = [this] { copy(); };
  actions.paste = [this] { PasteClipboard(); };
  actions.erase = [this] { del(); };
  actions.select_all = [this] { selectAll(); };
  CreateEditMenu(this, state, actions)->popup(event->globalPos());
  event->accept();
}

void AmountEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  QPainter painter(this);
  if (cut_) PaintCutMarks(painter);
  if (flat_border_) PaintFlatBorder(painter);
}

void AmountEdit::PaintCutMarks(QPainter& painter) const {
  const form::HiddenEnds hidden = HiddenEnds();
  const QRect area = TextArea().adjusted(-kHorizontalMargin, 0, kHorizontalMargin, 0);
  const int middle = area.center().y();
  const form::CutMark& mark = form::kCutMark;
  const QColor colour = palette().color(QPalette::Text);
  // A triangle pointing out of the box, one column of pixels at a time, its tip at the outer
  // side of the room.
  for (int column = 0; column < mark.width; ++column) {
    const int half = column * (mark.height / 2) / std::max(1, mark.width - 1);
    const QRect line(0, middle - half, 1, 2 * half + 1);
    if (hidden.start) painter.fillRect(line.translated(area.left() - mark.room + column, 0), colour);
    if (hidden.end) painter.fillRect(line.translated(area.right() + mark.room - column, 0), colour);
  }
}

void AmountEdit::PaintFlatBorder(QPainter& painter) const {
  // Filled, not stroked: a stroke is centred on its line, and half of it would fall outside the
  // box at a whole scale above 1.
  DrawOnDevicePixels(painter, *this, Unit::kScaled, [&](QSize units) {
    const QColor colour = palette().color(QPalette::WindowText);
    const int width = units.width(), height = units.height();
    painter.fillRect(QRect(0, 0, width, 1), colour);
    painter.fillRect(QRect(0, height - 1, width, 1), colour);
    painter.fillRect(QRect(0, 0, 1, height), colour);
    painter.fillRect(QRect(width - 1, 0, 1, height), colour);
  });
}

void AmountEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  UpdateCut();
}

void AmountEdit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) UpdateCut();
}

void AmountEdit::dragEnterEvent(QDragEnterEvent* event) { event->ignore(); }
void AmountEdit::dragMoveEvent(QDragMoveEvent* event) { event->ignore(); }
void AmountEdit::dropEvent(QDropEvent* event) { event->ignore(); }

}  // namespace ui::qt
