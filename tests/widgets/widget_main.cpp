// Runs the widget tests inside one QApplication (offscreen platform).

#include "app/PendrelApplication.h"
#include "platform/LocaleData.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  // The offscreen platform unless the caller chose another one (to watch a test on a display).
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  pendrel::PendrelApplication app(argc, argv);
  pendrel::loadSystemLocaleFormat();
  return RUN_ALL_TESTS();
}
