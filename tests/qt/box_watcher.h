#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <vector>

namespace test {

// Watches for modal message boxes while an action runs; records each one, runs a check while
// it is up, and dismisses it with its OK button.
class BoxWatcher {
 public:
  struct Seen {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    int buttons;
  };

  explicit BoxWatcher(std::function<void(QMessageBox*)> while_up = {}) : while_up_(std::move(while_up)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Poll(); });
    timer_.start();
  }

  const std::vector<Seen>& seen() const { return seen_; }

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    seen_.push_back({box->windowTitle(), box->text(), box->icon(), static_cast<int>(box->buttons().size())});
    if (while_up_) while_up_(box);
    box->button(QMessageBox::Ok)->click();
  }

  QTimer timer_;
  std::function<void(QMessageBox*)> while_up_;
  std::vector<Seen> seen_;
};

}  // namespace test
