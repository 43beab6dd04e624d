#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "ui/qt/application.h"
#include "ui/qt/main_form.h"

namespace test {

inline ui::qt::Application* App() { return static_cast<ui::qt::Application*>(QCoreApplication::instance()); }

// Pastes text with Shift+Insert where widget has the caret, through the clipboard as a user's
// paste comes.
inline void PasteWithShiftInsert(QWidget* widget, const QString& text) {
  QApplication::clipboard()->setText(text);
  QTest::keyClick(widget, Qt::Key_Insert, Qt::ShiftModifier);
}

// The same over the box's whole text.
inline void PasteOverAll(QLineEdit* box, const QString& text) {
  box->selectAll();
  PasteWithShiftInsert(box, text);
}

// The real window, shown and active, reporting to the application's error report as the
// program's does.
class ShownForm : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<ui::qt::TForm1>(*App());
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  std::unique_ptr<ui::qt::TForm1> form;
};

}  // namespace test
