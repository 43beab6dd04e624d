#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

namespace ui::qt {

// Ends the event loop with exit code 0 when another X client destroys the window (an
// XDestroyWindow from outside, as `xdotool windowclose` does): without its window the program
// would run on unseen, forever. Installed only on the X11 platform.
class DestroyedWindowWatch : public QAbstractNativeEventFilter {
 public:
  explicit DestroyedWindowWatch(QWidget* window) : window_(window) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  QPointer<QWidget> window_;
};

}  // namespace ui::qt
