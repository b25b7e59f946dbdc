#pragma once
// A clock window whose tick checks the alarm, with the alarm window and the alarm settings dialog
// beside it, as the program wires them. Sounds go to a sound server of the test's own (a null
// sink), which a test can record with HeardSound.

#include "ClockFixture.h"

#include "SoundFixture.h"
#include "audio/alarm/AlarmSound.h"
#include "audio/platform/SoundPlayer.h"
#include "core/alarm/AlarmClock.h"
#include "core/alarm/AlarmSchedule.h"
#include "ui/alarm/AlarmSettingsDialog.h"
#include "ui/alarm/AlarmWindow.h"
#include "ui/common/LabelButton.h"

#include <QTimer>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace pendrel::test {

// Records what the test's sound server plays, into a file, while it lives.
class HeardSound {
public:
  // Starts once the sink is silent: what an earlier sound left at the sink is not this one's.
  // `player` plays the sound; it is stopped when the recording ends.
  HeardSound(SoundPlayer &player, const std::filesystem::path &file)
      : player_(player), recorder_(testSoundServer(), file) {
    EXPECT_TRUE(recorder_.waitUntilRecording()) << "the recorder did not start";
    constexpr std::size_t Quiet = RecordedRate / 10;
    EXPECT_TRUE(waitFor([&] {
      const auto frames = framesOf(recorder_.contents());
      if (frames.size() < Quiet)
        return false;
      if (!std::all_of(frames.end() - Quiet, frames.end(), [](Frame f) { return f == Frame{0, 0}; }))
        return false;
      start_ = frames.size();
      return true;
    })) << "the sink did not fall silent";
  }
  ~HeardSound() {
    player_.stop();
    player_.waitUntilDone(std::chrono::seconds(5));
  }
  HeardSound(const HeardSound &) = delete;
  HeardSound &operator=(const HeardSound &) = delete;

  // The frames recorded since the sink fell silent, from the first one that is not silent.
  std::vector<Frame> sounded() const {
    auto frames = framesOf(recorder_.contents());
    frames.erase(frames.begin(),
                 frames.begin() + static_cast<std::ptrdiff_t>(std::min(start_, frames.size())));
    return withoutLeadingSilence(std::move(frames));
  }

private:
  SoundPlayer &player_;
  SoundRecorder recorder_;
  std::size_t start_ = 0;  // the first frame after the silence
};

class AlarmFixture : public ClockFixture {
protected:
  void SetUp() override {
    ClockFixture::SetUp();
    switchAlarmOff();
    // The alarm's sounds go to the test's own server (one for the test's process).
    SoundServer &server = testSoundServer();
    if (!server.answers()) {
      ASSERT_TRUE(server.start()) << "the test's sound server did not start: " << server.log();
    }
    qputenv("PULSE_SERVER", server.address().c_str());
  }

  void TearDown() override {
    if (program_) {
      program_->soundPlayer().stop();
      switchAlarmOff();
    }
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
    settings().change([&](SettingValues &v) {
      v.alarmTime = timeOfDayFraction(QTime(h, m, s, ms));
      v.alarmOn = true;
    });
    alarm().arm(nowLocal());
  }
  void switchAlarmOff() {
    settings().change([](SettingValues &v) { v.alarmOn = false; });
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

}  // namespace pendrel::test
