/*
 * Runs the tests under one ui::qt::Application, with the offscreen platform chosen before it is
 * built unless QT_QPA_PLATFORM is set.
 */
#include <gtest/gtest.h>

#include <QtGlobal>

#include "ui/qt/application.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  ui::qt::Application application(argv[0]);
  return RUN_ALL_TESTS();
}
