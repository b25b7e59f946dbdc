// Runs the widget tests inside one QApplication (offscreen platform).

#include "app/program/PendrelApplication.h"
#include "core/platform/LocaleData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  // The offscreen platform unless the caller chose another one (to watch a test on a display).
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Sounds the windows play never reach the machine's speakers: no sound server and no ALSA
  // device unless a test brings its own (the alarm tests do: AlarmFixture.h).
  const std::string nowhere = "/tmp/pendrel-widget-tests-" + std::to_string(getpid());
  setenv("PULSE_SERVER", ("unix:" + nowhere + "-no-server").c_str(), 1);
  std::ofstream(nowhere + "-asound.conf") << "# no pcm.default here\n";
  setenv("ALSA_CONFIG_PATH", (nowhere + "-asound.conf").c_str(), 1);
  pendrel::PendrelApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
