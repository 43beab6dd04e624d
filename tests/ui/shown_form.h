#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "ui/application.h"
#include "ui/main_form.h"

namespace test {

inline ui::Application* App() { return static_cast<ui::Application*>(QCoreApplication::instance()); }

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

// The real window, shown and active, wired to the application's error report as the program
// wires it.
class ShownForm : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<ui::TForm1>([](const calc::CalcError& error) { App()->ShowException(error); });
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  std::unique_ptr<ui::TForm1> form;
};

}  // namespace test
