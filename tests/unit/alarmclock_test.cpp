#include "core/alarm/AlarmClock.h"

#include "SetTime.h"
#include "core/alarm/AlarmSchedule.h"
#include "core/platform/SystemClock.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

using namespace pendrel;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QDateTime &m, std::ostream *os) {
  *os << m.toString(Qt::ISODateWithMs).toStdString();
}
QT_END_NAMESPACE

namespace {

// Moments in UTC, so the cases do not depend on the machine's time zone.
QDateTime at(int day, int h, int m, int s = 0, int ms = 0) {
  return QDateTime(QDate(2025, 3, day), QTime(h, m, s, ms), QTimeZone::utc());
}

double timeOfDay(int h, int m, int s = 0, int ms = 0) { return timeOfDayFraction(QTime(h, m, s, ms)); }

// The checks the clock's tick makes, in order, with whether each one rings.
struct Check {
  QDateTime now;
  bool rings;
};

// What the program does with the alarm's decisions: it writes them into the settings, which the
// alarm follows.
struct Program {
  ClockSettings &settings;
  AlarmClock &alarm;

  void arm(const QDateTime &armedAt) {
    settings.change([](SettingValues &v) { v.alarmOn = true; });
    alarm.arm(armedAt);
  }
  void disarm() {
    settings.change([](SettingValues &v) { v.alarmOn = false; });
  }
  void snooze(const QDateTime &clickedAt) {
    const SnoozedAlarm snoozed = alarm.snooze(clickedAt);
    settings.change([&](SettingValues &v) {
      v.alarmTime = snoozed.alarmTime;
      v.alarmOn = true;
    });
  }
  bool takeDue(const QDateTime &now) {
    if (!alarm.takeDue(now))
      return false;
    settings.change([](SettingValues &v) { v.alarmOn = false; });
    return true;
  }
  void noticeClock(const QDateTime &wall, qint64 elapsedMs) {
    if (const std::optional<Days> moved = alarm.noticeClock(wall, elapsedMs))
      settings.change([&](SettingValues &v) { v.alarmTime = *moved; });
  }
};

class AlarmClockTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto time = std::make_unique<test::SetTime>(at(1, 0, 0));
    time_ = time.get();
    setTimeSource(std::move(time));
  }
  void TearDown() override { setTimeSource(nullptr); }

  // Runs the checks; every one must ring or stay silent as told, and a ring disarms the alarm.
  void expectChecks(const std::vector<Check> &checks) {
    for (const Check &check : checks) {
      EXPECT_EQ(program_.takeDue(check.now), check.rings)
          << check.now.toString(Qt::ISODateWithMs).toStdString();
      if (check.rings) {
        EXPECT_FALSE(settings_->alarmOn) << "rung, so disarmed";
      }
    }
  }

  test::SetTime *time_ = nullptr;  // the moment the alarm takes as now
  ClockSettings settings_;
  AlarmClock alarm_{settings_};
  Program program_{settings_, alarm_};
};

}  // namespace

TEST_F(AlarmClockTest, RingsOnceAtTheFirstCheckStrictlyAfterTheAlarmTime) {
  settings_.change([&](SettingValues &v) { v.alarmTime = timeOfDay(7, 0); });
  program_.arm(at(5, 6, 0));
  EXPECT_TRUE(settings_->alarmOn);
  EXPECT_EQ(alarm_.dueMoment(), at(5, 7, 0));
  expectChecks({{at(5, 6, 59, 59, 600), false},
                {at(5, 7, 0, 0, 0), false},  // equal to the millisecond: not yet
                {at(5, 7, 0, 0, 1), true},
                {at(5, 7, 0, 1, 0), false},  // once per arming
                {at(6, 7, 0, 0, 600), false}});
  EXPECT_FALSE(alarm_.dueMoment().isValid());
}

TEST_F(AlarmClockTest, AnAlarmTimeAlreadyPastWhenArmedRingsTomorrowNotAtOnce) {
  struct Case {
    QDateTime armedAt;
    double alarmTime;
    QDateTime due;
  };
  const Case cases[] = {
      {at(5, 22, 0), timeOfDay(6, 30), at(6, 6, 30)},          // the evening before
      {at(5, 0, 5), timeOfDay(6, 30), at(5, 6, 30)},           // the same night
      {at(5, 6, 30, 0, 1), timeOfDay(6, 30), at(6, 6, 30)},    // a millisecond late
      {at(5, 6, 30), timeOfDay(6, 30), at(5, 6, 30)},          // armed at the very moment
      {at(5, 23, 59, 59, 999), timeOfDay(0, 0), at(6, 0, 0)},  // midnight
  };
  for (const Case &c : cases) {
    settings_.change([&](SettingValues &v) { v.alarmTime = c.alarmTime; });
    program_.arm(c.armedAt);
    EXPECT_EQ(alarm_.dueMoment(), c.due) << c.armedAt.toString(Qt::ISODateWithMs).toStdString();
  }
  settings_.change([&](SettingValues &v) { v.alarmTime = timeOfDay(6, 30); });
  program_.arm(at(5, 22, 0));
  expectChecks({{at(5, 22, 0, 1), false},
                {at(5, 23, 59, 59, 999), false},
                {at(6, 0, 0, 0, 600), false},
                {at(6, 6, 29, 59, 600), false},
                {at(6, 6, 30, 0, 600), true}});
}

TEST_F(AlarmClockTest, AClockPutForwardOrAWakeFromSleepPastTheDueMomentRingsAtTheNextCheck) {
  for (const QDateTime &later : {at(5, 10, 0), at(6, 0, 1), at(9, 6, 29)}) {
    settings_.change([&](SettingValues &v) { v.alarmTime = timeOfDay(6, 30); });
    program_.arm(at(5, 5, 0));
    expectChecks({{at(5, 5, 0, 1), false}, {later, true}, {later.addSecs(1), false}});
  }
}

TEST_F(AlarmClockTest, SnoozeRingsFiveMinutesAfterTheClickAcrossMidnightToo) {
  struct Case {
    QDateTime click;
    double alarmTime;
    QDateTime due;
  };
  const Case cases[] = {
      {at(5, 10, 57, 30, 250), timeOfDay(11, 2, 30, 250), at(5, 11, 2, 30, 250)},
      {at(5, 10, 54, 59), timeOfDay(10, 59, 59), at(5, 10, 59, 59)},
      {at(5, 10, 55, 0), timeOfDay(11, 0, 0), at(5, 11, 0, 0)},
      {at(5, 23, 55, 0), timeOfDay(0, 0, 0), at(6, 0, 0, 0)},
      {at(5, 23, 57, 30, 250), timeOfDay(0, 2, 30, 250), at(6, 0, 2, 30, 250)},
  };
  for (const Case &c : cases) {
    settings_.change([&](SettingValues &v) { v.alarmOn = false; });
    program_.snooze(c.click);
    EXPECT_TRUE(settings_->alarmOn);
    EXPECT_EQ(settings_->alarmTime, c.alarmTime) << c.click.toString(Qt::ISODateWithMs).toStdString();
    EXPECT_EQ(alarm_.dueMoment(), c.due);
  }
  // The last one, through the night: not at once although 00:02:30 is "earlier" than 23:57.
  expectChecks({{at(5, 23, 57, 31), false},
                {at(5, 23, 59, 59, 999), false},
                {at(6, 0, 2, 30, 250), false},
                {at(6, 0, 2, 30, 251), true}});
}

TEST_F(AlarmClockTest, DisarmedNeverRings) {
  settings_.change([&](SettingValues &v) { v.alarmTime = timeOfDay(7, 0); });
  program_.arm(at(5, 6, 0));
  program_.disarm();
  EXPECT_FALSE(settings_->alarmOn);
  EXPECT_FALSE(alarm_.dueMoment().isValid());
  expectChecks({{at(5, 7, 0, 1), false}, {at(6, 7, 0, 1), false}});
  // Switched off in the record (as the check itself does): the due moment is forgotten too.
  program_.arm(at(6, 8, 0));
  settings_.change([&](SettingValues &v) { v.alarmOn = false; });
  expectChecks({{at(7, 7, 0, 1), false}});
  EXPECT_FALSE(alarm_.dueMoment().isValid());
}

// The wall clock set while an alarm waits. A snooze rings five minutes of real time after the
// click, however the wall clock is set meanwhile; an armed alarm whose clock is put back rings at
// the next showing of its time; a clock put forward still rings at once; sleep is no step.
TEST_F(AlarmClockTest, WallClockStepsKeepASnoozeInRealTimeAndAnAlarmAtItsNextShowing) {
  struct Step {
    const char *what;
    bool snooze;          // snoozed at 09:05 (due 09:10); else armed at 09:00 for 10:30
    QDateTime steppedTo;  // the wall clock at the reading after the one at 09:05
    qint64 passed;        // the real time between the two readings, ms
    QDateTime silentAt;   // invalid: none
    QDateTime ringsAt;
  };
  const Step steps[] = {
      {"snooze, clock put back an hour", true, at(5, 8, 5, 1), 1000, at(5, 8, 9, 59), at(5, 8, 10, 0, 1)},
      {"snooze, clock put forward an hour", true, at(5, 10, 5, 1), 1000, at(5, 10, 9, 59),
       at(5, 10, 10, 0, 1)},
      {"snooze, 8 hours asleep", true, at(5, 17, 5, 1), 8 * 3'600'000 + 1000, {}, at(5, 17, 5, 1)},
      {"snooze, 2 s of drift", true, at(5, 9, 5, 3), 1000, at(5, 9, 9, 59), at(5, 9, 10, 0, 1)},
      {"alarm, date put back a day", false, at(4, 9, 5, 1), 1000, at(4, 10, 29, 59), at(4, 10, 30, 0, 1)},
      {"alarm, clock put back an hour", false, at(5, 8, 5, 1), 1000, at(5, 10, 29, 59), at(5, 10, 30, 0, 1)},
      {"alarm, clock put forward over its time", false, at(5, 11, 0), 1000, {}, at(5, 11, 0)},
      // Read 86 minutes later, 10 s of them not shown by the wall clock: it passed 10:30 anyway.
      {"alarm, a late reading after the clock went back a little",
       false,
       at(5, 10, 31),
       5'170'000,
       {},
       at(5, 10, 31)},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.what);
    program_.disarm();
    settings_.change([](SettingValues &v) { v.alarmTime = timeOfDay(10, 30); });
    AlarmClock alarm(settings_);  // no reading of an earlier case
    Program program{settings_, alarm};
    if (s.snooze)
      program.snooze(at(5, 9, 5));
    else
      program.arm(at(5, 9, 0));
    program.noticeClock(at(5, 9, 5), 100'000);
    program.noticeClock(s.steppedTo, 100'000 + s.passed);
    if (s.silentAt.isValid()) {
      EXPECT_FALSE(program.takeDue(s.silentAt));
    }
    EXPECT_TRUE(program.takeDue(s.ringsAt))
        << "due " << alarm.dueMoment().toString(Qt::ISODateWithMs).toStdString();
  }
  // The snooze's new moment is the alarm time the settings show.
  program_.snooze(at(6, 9, 5));
  program_.noticeClock(at(6, 9, 5), 200'000);
  program_.noticeClock(at(6, 8, 5, 1), 201'000);
  EXPECT_NEAR(settings_->alarmTime, timeOfDay(8, 10), 1e-9);
  EXPECT_EQ(alarm_.dueMoment(), at(6, 8, 10));
}

// A dialog or the settings file only writes the settings; the alarm follows them.
TEST_F(AlarmClockTest, FollowsTheSettings) {
  // Switched on: armed as of that moment, by the same day rule.
  time_->set(at(5, 8, 0));
  settings_.change([&](SettingValues &v) { v.alarmTime = timeOfDay(7, 0); });
  EXPECT_FALSE(alarm_.dueMoment().isValid()) << "a new time for an alarm that is off arms nothing";
  settings_.change([&](SettingValues &v) { v.alarmOn = true; });
  EXPECT_EQ(alarm_.dueMoment(), at(6, 7, 0));
  expectChecks({{at(5, 23, 0), false}, {at(6, 7, 0, 0, 600), true}});
  // Given another time while armed: armed again for that one as of the change.
  program_.arm(at(8, 6, 0));
  time_->set(at(8, 6, 1));
  settings_.change([&](SettingValues &v) { v.alarmTime = timeOfDay(6, 10); });
  EXPECT_EQ(alarm_.dueMoment(), at(8, 6, 10));
  expectChecks({{at(8, 6, 5), false}, {at(8, 6, 10, 0, 1), true}});
  // Switched off: disarmed.
  program_.arm(at(9, 5, 0));
  settings_.change([&](SettingValues &v) { v.alarmOn = false; });
  EXPECT_FALSE(alarm_.dueMoment().isValid());
  expectChecks({{at(10, 7, 0), false}});
  // Loaded from the file armed: due at the first passing of its time after the loading.
  time_->set(at(10, 8, 0));
  SettingValues loaded = settings_.values();
  loaded.alarmOn = true;
  loaded.alarmTime = timeOfDay(7, 30);
  settings_.reload(loaded);
  EXPECT_EQ(alarm_.dueMoment(), at(11, 7, 30));
  // Loaded disarmed: nothing due.
  loaded.alarmOn = false;
  settings_.reload(loaded);
  EXPECT_FALSE(alarm_.dueMoment().isValid());
}

// An alarm already on in the settings when the alarm starts following them is armed at the first
// check, by the same day rule.
TEST(AlarmClockStartedLate, ArmsAnAlarmOnInTheSettingsAtTheFirstCheck) {
  ClockSettings settings;
  settings.change([&](SettingValues &v) {
    v.alarmTime = timeOfDay(7, 0);
    v.alarmOn = true;
  });
  AlarmClock alarm(settings);
  EXPECT_FALSE(alarm.takeDue(at(5, 8, 0)));
  EXPECT_EQ(alarm.dueMoment(), at(6, 7, 0));
  EXPECT_TRUE(alarm.takeDue(at(6, 7, 0, 0, 600)));
}

// The settings flow one way, into the alarm: what it decides it returns, and only the program
// writes it. So a change of the settings never comes back from the alarm.
TEST_F(AlarmClockTest, NeverWritesTheSettings) {
  settings_.change([](SettingValues &v) {
    v.alarmTime = timeOfDay(7, 0);
    v.alarmOn = true;
  });
  int changes = 0;
  QObject::connect(&settings_, &ClockSettings::changed, [&](const SettingValues &) { ++changes; });
  alarm_.arm(at(5, 6, 0));
  EXPECT_TRUE(alarm_.takeDue(at(5, 7, 0, 1)));
  EXPECT_TRUE(settings_->alarmOn) << "switching it off is the program's";
  const SnoozedAlarm snoozed = alarm_.snooze(at(5, 7, 0, 2));
  EXPECT_NEAR(snoozed.alarmTime, timeOfDay(7, 5, 2), 1e-9);
  EXPECT_NEAR(settings_->alarmTime, timeOfDay(7, 0), 1e-9);
  alarm_.noticeClock(at(5, 7, 1), 1'000);
  EXPECT_TRUE(alarm_.noticeClock(at(5, 6, 1), 2'000).has_value()) << "the snooze moved with the clock";
  alarm_.disarm();
  EXPECT_EQ(changes, 0);
  EXPECT_NEAR(settings_->alarmTime, timeOfDay(7, 0), 1e-9);
}
