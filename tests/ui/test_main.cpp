/*
 * Runs the tests within one ui::Application; the platform must be set before that is constructed.
 */
#include <gtest/gtest.h>

#include <QtGlobal>

#include "ui/application.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  ui::Application application(argv[0]);
  return RUN_ALL_TESTS();
}
