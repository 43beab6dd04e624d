#pragma once

#include <QPlainTextEdit>

#include "ui/form/window_description.h"

namespace ui::qt {

// The read-only help text: the user can scroll it, move a caret with the arrows, select and
// copy, not change it. Long lines wrap at the box's width; the selection shows only while the
// box has the focus. Its frame is drawn on whole device pixels, so that no side of it goes
// missing at a fractional scale.
class HelpMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  // The help text as the window's description gives it.
  explicit HelpMemo(const form::Control& memo, QWidget* parent = nullptr);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void ShowSelection(bool shown);
  void PaintFrame();

  QPalette shown_palette_;
};

}  // namespace ui::qt
