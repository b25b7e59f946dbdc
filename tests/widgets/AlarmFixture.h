#pragma once
// A clock window whose tick checks the alarm, with the alarm window and the alarm settings dialog
// beside it, as the program wires them. Sounds go to SDL's dummy driver unless a test records
// them with DiskAudio.

#include "ClockFixture.h"

#include "../sound/SoundFixture.h"
#include "alarm/AlarmClock.h"
#include "alarm/AlarmSchedule.h"
#include "alarm/AlarmSettingsDialog.h"
#include "alarm/AlarmSound.h"
#include "alarm/AlarmWindow.h"
#include "platform/SoundPlayer.h"

#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <memory>
#include <string>

namespace pendrel::testing_support {

// Records what is played in a file while it lives (SDL reads its driver when a sound starts).
class DiskAudio {
public:
  explicit DiskAudio(std::filesystem::path file) : file_(std::move(file)) {
    // What an earlier sound left there is not this one's.
    std::error_code ec;
    std::filesystem::remove(file_, ec);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "5", 1);
  }
  ~DiskAudio() {
    stopAlarmSound();
    // The player's thread closes the device before the driver changes.
    SoundPlayer::instance().waitUntilDone(std::chrono::seconds(5));
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
  }
  DiskAudio(const DiskAudio &) = delete;
  DiskAudio &operator=(const DiskAudio &) = delete;

  std::uintmax_t bytes() const {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file_, ec);
    return ec ? 0 : size;
  }
  // The frames written so far, from the first one that is not silent.
  std::vector<test::Frame> sounded() const {
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return test::withoutLeadingSilence(test::framesOf(bytes.str()));
  }

private:
  std::filesystem::path file_;
};

class AlarmFixture : public ClockFixture {
protected:
  void SetUp() override {
    ClockFixture::SetUp();
    alarm().disarm();
  }

  void TearDown() override {
    stopAlarmSound();
    if (program_)
      alarm().disarm();
    alarmWindow_ = nullptr;
    settingsDialog_ = nullptr;
    ClockFixture::TearDown();
  }

  // The program's alarm window, which its tick opens, and its alarm settings dialog.
  void programMade() override {
    alarmWindow_ = &program_->windows().alarmWindow();
    settingsDialog_ = &program_->windows().alarmSettings();
  }

  // Arms the alarm for h:m:s as of the clock's current moment, as OK in the dialog does.
  void armFor(int h, int m, int s = 0, int ms = 0) {
    settings().change([&](ConfigValues &v) { v.alarmTime = timeOfDayFraction(QTime(h, m, s, ms)); });
    alarm().arm(nowLocal());
  }

  // One tick of the clock. Returns whether it opened the alarm window; `whileOpen` runs inside
  // the open window, which is then closed with OK unless it closed already.
  bool tickOpensAlarm(const std::function<void()> &whileOpen = {}) {
    bool opened = false;
    QTimer probe;
    probe.setSingleShot(true);
    QObject::connect(&probe, &QTimer::timeout, [&] {
      if (!alarmWindow_->isVisible())
        return;
      opened = true;
      EXPECT_FALSE(settings()->alarmOn) << "the alarm is disarmed before its window shows";
      if (whileOpen)
        whileOpen();
      if (alarmWindow_->isVisible())
        alarmWindow_->dismiss();
    });
    probe.start(0);
    program_->tick();
    probe.stop();
    return opened;
  }

  AlarmWindow *alarmWindow_ = nullptr;
  AlarmSettingsDialog *settingsDialog_ = nullptr;
};

}  // namespace pendrel::testing_support
