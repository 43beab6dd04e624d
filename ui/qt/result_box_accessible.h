#pragma once

#include <QAccessibleWidget>

namespace ui::qt {

class AmountEdit;

// What assistive technology is told about a result box: read-only text that can be read,
// selected and copied, and not editable; its value is the whole text, however much of it the
// box shows. The toolkit's own description of a line edit calls every one editable.
class ResultBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ResultBoxAccessible(AmountEdit* box);

  // Describes the read-only amount boxes; leaves every other object to the toolkit. Installed
  // once by the application, before any window is built.
  static QAccessibleInterface* Factory(const QString& class_name, QObject* object);

  QAccessible::State state() const override;
  QString text(QAccessible::Text type) const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  void selection(int index, int* start, int* end) const override;
  int selectionCount() const override;
  void addSelection(int start, int end) override;
  void removeSelection(int index) override;
  void setSelection(int index, int start, int end) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int start, int end) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int start, int end) override;
  QString attributes(int offset, int* start, int* end) const override;

 private:
  AmountEdit* Box() const;
};

}  // namespace ui::qt
