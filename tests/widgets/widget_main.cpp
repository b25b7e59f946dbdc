// Runs the widget tests inside one QApplication (offscreen platform).

#include "app/PendrelApplication.h"
#include "platform/LocaleData.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                   : qgetenv("QT_QPA_PLATFORM"));
  pendrel::PendrelApplication app(argc, argv);
  pendrel::LoadSystemLocaleFormat();
  return RUN_ALL_TESTS();
}
