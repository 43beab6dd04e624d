#pragma once

#include <QLineEdit>
#include <functional>

namespace ui {

// One amount box. It hands every typed character to its key filter first and drops those the
// filter refuses; reports every change the user makes to its text (typing, deleting, cutting,
// pasting, undoing, dropping) through userEdited; shows the program's texts through ShowText
// without reporting them. The input method is off: keys arrive as plain characters.
class AmountEdit : public QLineEdit {
  Q_OBJECT

 public:
  // Gives the key back, or 0 to drop it.
  using KeyFilter = std::function<char16_t(char16_t key)>;
  static constexpr int kMaxTextLength = 32767;

  explicit AmountEdit(QWidget* parent = nullptr);

  // An input box's filter; a box without one (the result boxes) lets every key through.
  void SetKeyFilter(KeyFilter filter);
  // A read-only result box with a plain one-pixel border instead of the sunken frame.
  void MakeResultBox();
  // Shows a text the program wrote. A text the box already holds leaves the box untouched,
  // so the user's undo history and caret survive.
  void ShowText(const QString& text);

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 signals:
  void userEdited(const QString& text);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  KeyFilter key_filter_;
};

}  // namespace ui
