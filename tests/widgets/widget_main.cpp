// Runs the widget tests inside one QApplication (offscreen platform).

#include "program/PendrelApplication.h"
#include "platform/LocaleData.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  // The offscreen platform unless the caller chose another one (to watch a test on a display).
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Sounds the windows play go nowhere, never to the machine's speakers; a test that checks what
  // was played switches to SDL's disk driver for itself.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  pendrel::PendrelApplication app(argc, argv);
  pendrel::loadSystemLocaleFormat();
  return RUN_ALL_TESTS();
}
