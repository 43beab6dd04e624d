#pragma once

#include <QLineEdit>
#include <functional>

#include "ui/form/cut_mark.h"
#include "ui/form/key_outcome.h"
#include "ui/form/sheet_binding.h"
#include "ui/form/window_description.h"

namespace ui::qt {

// One amount box. It asks its window what each key press does (form::OutcomeOf) and drops the
// characters the field's filter refuses; reports every change the user makes to its text (typing, deleting,
// cutting, pasting, undoing) through userEdited; shows the program's texts through ShowText without reporting
// them. The input method is off: keys arrive as plain characters. Text reaches it only at the caret or over
// the selection: it takes no drops and no middle-click paste. A text longer than the box shows a mark at each
// edge where characters are hidden, and is the box's tooltip (form::kCutMark).
class AmountEdit : public QLineEdit, public form::BoxView {
  Q_OBJECT

 public:
  // What the box does with a press.
  using KeyJudge = std::function<form::KeyOutcome(const form::KeyEvent& press)>;

  // The box as the window's description gives it: place, initial text, border, alignment,
  // whether it takes typing, its name for assistive technology.
  explicit AmountEdit(const form::Control& box, QWidget* parent = nullptr);

  // Until it has one, the box acts on every press as a line edit does.
  void SetKeyJudge(KeyJudge judge);
  // A result box takes no typing. Known from the start: the toolkit describes a box to
  // assistive technology for good the first time it is asked, which can be while it is built.
  bool IsResultBox() const { return result_; }
  // A text the box already holds leaves the box untouched, so the user's undo history and
  // caret survive.
  void ShowText(std::u16string_view text) override;

  // Where the text is drawn, inside the border and the margins.
  QRect TextArea() const;
  // Where the text's first character starts, in the box's coordinates, as last painted: left
  // of the text area where the text is scrolled.
  int TextStartX() const;
  // The ends of the text that the box hides, as last painted.
  form::HiddenEnds HiddenEnds() const;
  // Pastes the clipboard's text up to its first line break, as a single-line box does.
  void PasteClipboard();

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 signals:
  void userEdited(const QString& text);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Keeps room for the cut marks, and the tooltip, while the text does not fit.
  void UpdateCut();
  void PaintCutMarks(QPainter& painter) const;
  void PaintFlatBorder(QPainter& painter) const;

  const bool result_;
  const bool flat_border_;
  const QMargins plain_margins_;
  KeyJudge key_judge_;
  bool cut_ = false;
};

}  // namespace ui::qt
