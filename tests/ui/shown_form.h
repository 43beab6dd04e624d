#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "ui/application.h"
#include "ui/main_form.h"

namespace test {

inline ui::Application* App() { return static_cast<ui::Application*>(QCoreApplication::instance()); }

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
