// The alarm check of the clock's tick: when the alarm rings, with the real tick, window and dialog.

#include "AlarmFixture.h"
#include "Controls.h"
#include "ShowCounter.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

using namespace pendrel;
using pendrel::test::AlarmFixture;
using pendrel::test::child;
using pendrel::test::ShowCounter;

class AlarmCheck : public AlarmFixture {
protected:
  void writeSettings(const char *alarmTime, bool on) {
    QDir().mkpath(QFileInfo(configPath()).path());
    QFile file(configPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("[ALARM]\r\nSound=Alarm02\r\nText=Tea\r\nTime=") + alarmTime +
               "\r\nOn=" + (on ? "-1" : "0") + "\r\n");
  }

  // Ticks at each moment of the day `date` (h, m, s, ms) and expects the alarm to ring or not.
  struct Tick {
    QTime time;
    bool rings;
    QDate date = QDate(2025, 3, 5);
  };
  void expectTicks(const std::vector<Tick> &ticks) {
    for (const Tick &t : ticks) {
      time_->set(QDateTime(t.date, t.time));
      EXPECT_EQ(tickOpensAlarm(), t.rings) << t.date.toString(Qt::ISODate).toStdString() << " "
                                           << t.time.toString(Qt::ISODateWithMs).toStdString();
    }
  }
};

const QDate Today(2025, 3, 5);
const QDate Tomorrow(2025, 3, 6);

TEST_F(AlarmCheck, RingsAtTheFirstTickStrictlyAfterTheAlarmTimeAndOncePerArming) {
  start();
  at(6, 0, 0);
  armFor(7, 0);
  expectTicks({{QTime(6, 59, 59, 600), false},
               {QTime(7, 0, 0, 0), false},  // equal to the millisecond: not yet due
               {QTime(7, 0, 0, 1), true},
               {QTime(7, 0, 1, 1), false},
               {QTime(7, 0, 0, 600), false, Tomorrow}});
}

TEST_F(AlarmCheck, ArmedInTheEveningForTheMorningRingsInTheMorningNotAtOnce) {
  start();
  at(22, 0, 0);
  settingsDialog_->show();
  child<QTimeEdit>(settingsDialog_, "timeEdit")->setTime(QTime(6, 30));
  child<QCheckBox>(settingsDialog_, "alarmOnCheckBox")->setChecked(true);
  child<QPushButton>(settingsDialog_, "okButton")->click();
  ASSERT_FALSE(settingsDialog_->isVisible());
  EXPECT_TRUE(settings()->alarmOn);
  expectTicks({{QTime(22, 0, 1), false},
               {QTime(23, 59, 59, 600), false},
               {QTime(0, 0, 0, 600), false, Tomorrow},
               {QTime(6, 29, 59, 600), false, Tomorrow},
               {QTime(6, 30, 0, 600), true, Tomorrow}});
  // Armed after midnight for the same night.
  at(0, 5, 0, 0, Tomorrow.addDays(1));
  armFor(6, 30);
  expectTicks(
      {{QTime(0, 5, 1), false, Tomorrow.addDays(1)}, {QTime(6, 30, 0, 600), true, Tomorrow.addDays(1)}});
}

TEST_F(AlarmCheck, SnoozeLateInTheEveningRingsJustAfterMidnight) {
  start();
  at(23, 50, 0);
  armFor(23, 57);
  at(23, 57, 30, 250);
  ASSERT_TRUE(tickOpensAlarm(
      [&] { QTest::mouseClick(child<LabelButton>(alarmWindow_, "snoozeLabel"), Qt::LeftButton); }));
  EXPECT_TRUE(settings()->alarmOn);
  EXPECT_EQ(timeOfDayFromFraction(settings()->alarmTime), QTime(0, 2, 30, 250));
  expectTicks({{QTime(23, 57, 31, 0), false},
               {QTime(23, 59, 59, 999), false},
               {QTime(0, 2, 30, 250), false, Tomorrow},
               {QTime(0, 2, 30, 251), true, Tomorrow}});
}

// The alarm rings while the settings dialog is open. What the alarm window does (Snooze or OK)
// shows in the dialog at once, and the dialog's OK afterwards keeps it.
TEST_F(AlarmCheck, WhatTheAlarmWindowDidIsNotUndoneByTheOpenSettingsDialog) {
  struct Case {
    const char *button;
    bool armedAfter;
    std::vector<Tick> ticks;
  };
  const Case cases[] = {
      {"snoozeLabel", true, {{QTime(7, 5, 0, 100), false}, {QTime(7, 5, 0, 200), true}}},
      {"okLabel", false, {{QTime(7, 5, 0, 100), false}, {QTime(7, 0, 0, 100), false, Tomorrow}}},
  };
  start();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.button);
    at(6, 50, 0);
    armFor(7, 0);
    settingsDialog_->show();
    auto *alarmOn = child<QCheckBox>(settingsDialog_, "alarmOnCheckBox");
    auto *time = child<QTimeEdit>(settingsDialog_, "timeEdit");
    EXPECT_TRUE(alarmOn->isChecked());
    at(7, 0, 0, 100);
    ASSERT_TRUE(tickOpensAlarm(
        [&] { QTest::mouseClick(child<LabelButton>(alarmWindow_, c.button), Qt::LeftButton); }));
    EXPECT_EQ(alarmOn->isChecked(), c.armedAfter);
    if (c.armedAfter) {
      EXPECT_EQ(time->time().toString(u"hh:mm:ss"), "07:05:00");
    }
    child<QPushButton>(settingsDialog_, "okButton")->click();
    EXPECT_EQ(settings()->alarmOn, c.armedAfter);
    expectTicks(c.ticks);
  }
}

TEST_F(AlarmCheck, AClockJumpPastTheDueMomentRingsAtTheNextTick) {
  writeSettings("06:30:00", true);
  at(5, 0, 0);
  start();  // loads the file: armed as of 05:00 for 06:30 today
  ASSERT_TRUE(settings()->alarmOn);
  expectTicks({{QTime(5, 0, 1), false},
               // The machine slept for two days, or the clock was put forward.
               {QTime(10, 0, 0), true, Today.addDays(2)},
               {QTime(10, 0, 1), false, Today.addDays(2)}});
}

TEST_F(AlarmCheck, AnAlarmStoredArmedForATimeAlreadyPastRingsTomorrow) {
  writeSettings("07:00:00", true);
  at(8, 0, 0);
  start();
  expectTicks({{QTime(8, 0, 1), false},
               {QTime(6, 59, 59, 600), false, Tomorrow},
               {QTime(7, 0, 0, 600), true, Tomorrow}});
  // Stored disarmed: never.
  writeSettings("07:00:00", false);
  makeProgram();
  at(6, 0, 0, 0, Today.addDays(3));
  start();
  expectTicks({{QTime(7, 0, 0, 600), false, Today.addDays(3)}});
}

// An autostart at 06:55 with a 07:00 alarm and a face file that is gone: the error report is
// open until 07:02. The alarm counts from the moment the file was loaded, so it rings at the first
// tick after the report, not tomorrow.
TEST_F(AlarmCheck, AnAlarmDueWhileAStartUpErrorIsOpenRingsAtTheFirstTickAfterIt) {
  writeSettings("07:00:00", true);
  {
    QFile file(configPath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("[ANALOG]\r\nFaceFile=" + (home_.path() + "/gone.png").toUtf8() + "\r\n");
  }
  at(6, 55, 0);
  setErrorReportHandler([this](const QString &message) {
    errors_ << message;
    at(7, 2, 0);  // the user answers the report two minutes after the alarm's time
  });
  start();
  ASSERT_EQ(errors_.size(), 1);
  expectTicks({{QTime(7, 2, 0, 600), true}});
}

TEST_F(AlarmCheck, TheClockTicksOnWhileTheAlarmRingsAndANestedTickOpensNoSecondWindow) {
  showAndStart();
  settings().change([&](SettingValues &v) { v.timeFormat = "hh:mm:ss"; });
  at(6, 0, 0);
  armFor(7, 0);
  ShowCounter shows(alarmWindow_);
  at(7, 0, 0, 600);
  QStringList seen;
  bool nestedTicksReturned = false;
  ASSERT_TRUE(tickOpensAlarm([&] {
    // A tick inside the window's loop must return at once; were it to open the window again it
    // would wait here, so a timer ends that.
    QTimer failsafe;
    failsafe.setSingleShot(true);
    QObject::connect(&failsafe, &QTimer::timeout, [&] {
      ADD_FAILURE() << "a nested tick did not return";
      alarmWindow_->dismiss();
    });
    failsafe.start(3000);
    for (int s = 1; s <= 3; ++s) {
      at(7, 0, s, 600);
      program_->tick();
      seen << child<QLabel>(window_, "timeLabel")->text();
    }
    nestedTicksReturned = alarmWindow_->isVisible();
    // The clock's own timer goes on ticking inside the window's loop too.
    time_->runFrom(QDateTime(Today, QTime(7, 0, 10, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(QTime::fromString(child<QLabel>(window_, "timeLabel")->text(),
                                               QStringLiteral("hh:mm:ss")) >= QTime(7, 0, 11),
                             20000);
    seen << child<QLabel>(window_, "timeLabel")->text();
  }));
  EXPECT_TRUE(nestedTicksReturned);
  EXPECT_EQ(shows.count, 1);
  ASSERT_EQ(seen.size(), 4);
  EXPECT_EQ(seen.mid(0, 3), QStringList({"07:00:01", "07:00:02", "07:00:03"}));
  EXPECT_GE(QTime::fromString(seen[3], "hh:mm:ss"), QTime(7, 0, 11)) << seen[3].toStdString();
}

TEST_F(AlarmCheck, TheAlarmSoundReplacesAPreviewAndClosingTheAlarmLeavesSilence) {
  const auto dir = std::filesystem::path(home_.path().toStdString());
  std::ofstream(dir / "preview.wav", std::ios::binary) << test::wavImage(test::rampFrames(4000, 1000));
  std::ofstream(dir / "alarm.wav", std::ios::binary) << test::wavImage(test::rampFrames(4000, 20000));
  test::HeardSound audio(program_->soundPlayer(), dir / "played.raw");
  start();
  at(6, 0, 0);
  settings().change([&](SettingValues &v) { v.alarmSound = "FILE:" + (dir / "preview.wav").string(); });
  settingsDialog_->open();
  settings().change([&](SettingValues &v) { v.alarmSound = "FILE:" + (dir / "alarm.wav").string(); });
  armFor(7, 0);
  child<QPushButton>(settingsDialog_, "playButton")->click();
  ASSERT_EQ(child<QPushButton>(settingsDialog_, "playButton")->text(), "Stop alarm");
  ASSERT_TRUE(program_->soundPlayer().isPlaying());

  at(7, 0, 0, 600);
  std::vector<test::Frame> during;
  ASSERT_TRUE(tickOpensAlarm([&] {
    EXPECT_EQ(QApplication::activeModalWidget(), alarmWindow_) << "above the dialog";
    // The player's thread has put the alarm's sound in the preview's place.
    ASSERT_TRUE(program_->soundPlayer().waitUntilDone(std::chrono::seconds(5)));
    // The preview's frames are below 5000, the alarm's from 20000 on.
    const auto alarmFrames = [&] {
      const auto heard = audio.sounded();
      return std::count_if(heard.begin(), heard.end(), [](test::Frame f) { return f.first >= 20000; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(alarmFrames() >= 100, 20000);
    during = audio.sounded();
  }));
  // The preview may have been heard before the alarm; from the alarm's first frame on, only the
  // alarm's sound, from its start.
  const auto alarmStart =
      std::find_if(during.begin(), during.end(), [](test::Frame f) { return f.first >= 20000; });
  ASSERT_NE(alarmStart, during.end()) << "the alarm's sound was not heard";
  EXPECT_LT(alarmStart->first, 20000 + static_cast<int>(test::MonitorMissesAtMost))
      << "the alarm's sound from its start";
  EXPECT_TRUE(std::all_of(alarmStart, during.end(), [](test::Frame f) {
    return f.first >= 20000 || f == test::Frame{0, 0};
  })) << "the preview's sound after the alarm's began";
  EXPECT_FALSE(program_->soundPlayer().isPlaying());
  // The dialog still offers to stop; that now only puts its button back.
  EXPECT_TRUE(settingsDialog_->isVisible());
  EXPECT_EQ(child<QPushButton>(settingsDialog_, "playButton")->text(), "Stop alarm");
  child<QPushButton>(settingsDialog_, "playButton")->click();
  EXPECT_EQ(child<QPushButton>(settingsDialog_, "playButton")->text(), "Play alarm");
  EXPECT_FALSE(program_->soundPlayer().isPlaying());
  settingsDialog_->reject();
}
