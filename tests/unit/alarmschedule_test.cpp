#include "core/alarm/AlarmSchedule.h"

#include "CaseNames.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cctype>
#include <ctime>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using namespace pendrel;

QT_BEGIN_NAMESPACE
// Readable failures.
inline void PrintTo(const QDateTime &m, std::ostream *os) {
  *os << m.toString(Qt::ISODateWithMs).toStdString();
}
inline void PrintTo(const QTime &t, std::ostream *os) { *os << t.toString(Qt::ISODateWithMs).toStdString(); }
QT_END_NAMESPACE

namespace {

// A moment in UTC, so the cases do not depend on the machine's time zone.
QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

// A moment at a fixed offset from UTC, kept as such (not as a time zone of that offset).
QDateTime atOffset(QDate date, QTime time, int offsetSeconds) {
  return QDateTime(date, time, QTimeZone(offsetSeconds)).toOffsetFromUtc(offsetSeconds);
}

double fraction(int h, int mi, int s = 0, int ms = 0) {
  return (h * 3600000.0 + mi * 60000.0 + s * 1000.0 + ms) / 86400000.0;
}

}  // namespace

TEST(TimeOfDayFraction, IsTheMillisecondsOfTheDayOverAWholeDay) {
  EXPECT_EQ(timeOfDayFraction(QTime(0, 0)), 0.0);
  EXPECT_EQ(timeOfDayFraction(QTime(12, 0)), 0.5);
  EXPECT_EQ(timeOfDayFraction(QTime(6, 30)), fraction(6, 30));
  EXPECT_EQ(timeOfDayFraction(QTime(23, 59, 59, 999)), fraction(23, 59, 59, 999));
  EXPECT_EQ(timeOfDayFraction(QTime()), 0.0);
}

TEST(TimeOfDayFraction, ComesBackToTheSameMillisecond) {
  // Every 997th millisecond of the day, and the last one.
  std::vector<int> milliseconds;
  for (int ms = 0; ms < MillisecondsPerDay; ms += 997)
    milliseconds.push_back(ms);
  milliseconds.push_back(MillisecondsPerDay - 1);
  for (const int ms : milliseconds) {
    const QTime time = QTime::fromMSecsSinceStartOfDay(ms);
    const double written = fraction(time.hour(), time.minute(), time.second(), time.msec());
    ASSERT_EQ(timeOfDayFraction(time), written) << ms;
    ASSERT_EQ(timeOfDayFromFraction(written), time) << ms;
  }
}

TEST(TimeOfDayFraction, TakesTheTimeOfDayOfAMomentCountedInDays) {
  EXPECT_EQ(timeOfDayFromFraction(45000.25), QTime(6, 0));
  EXPECT_EQ(timeOfDayFromFraction(-1.25), QTime(6, 0));  // 29 December 1899, 06:00
  EXPECT_EQ(timeOfDayFromFraction(1.0), QTime(0, 0));
  // A hair short of a whole day is the next midnight, not an hour 24.
  EXPECT_EQ(timeOfDayFromFraction(1.0 - 1e-12), QTime(0, 0));
  EXPECT_EQ(timeOfDayFromFraction(std::numeric_limits<double>::quiet_NaN()), QTime(0, 0));
  EXPECT_EQ(timeOfDayFromFraction(std::numeric_limits<double>::infinity()), QTime(0, 0));
}

struct DueCase {
  const char *what;
  QDateTime armedAt;
  double alarmTime;
  QDateTime due;
  friend void PrintTo(const DueCase &c, std::ostream *os) { *os << c.what; }
};

class AlarmDueMomentTest : public testing::TestWithParam<DueCase> {};

TEST_P(AlarmDueMomentTest, IsTheFirstPassingOfTheAlarmTimeAfterArming) {
  const DueCase &c = GetParam();
  const QDateTime due = alarmDueMoment(c.armedAt, c.alarmTime);
  EXPECT_EQ(due, c.due);
  EXPECT_EQ(due.timeSpec(), c.armedAt.timeSpec());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AlarmDueMomentTest,
    testing::Values(
        DueCase{"evening for the morning", utc(2024, 5, 6, 22, 0), fraction(6, 30), utc(2024, 5, 7, 6, 30)},
        DueCase{"after midnight for the morning", utc(2024, 5, 6, 0, 5), fraction(6, 30),
                utc(2024, 5, 6, 6, 30)},
        DueCase{"to the millisecond: still ahead", utc(2024, 5, 6, 6, 30), fraction(6, 30),
                utc(2024, 5, 6, 6, 30)},
        DueCase{"a millisecond late: tomorrow", utc(2024, 5, 6, 6, 30, 0, 1), fraction(6, 30),
                utc(2024, 5, 7, 6, 30)},
        DueCase{"a millisecond early: today", utc(2024, 5, 6, 6, 29, 59, 999), fraction(6, 30),
                utc(2024, 5, 6, 6, 30)},
        DueCase{"midnight, armed just before", utc(2024, 5, 6, 23, 59, 59, 999), 0.0, utc(2024, 5, 7, 0, 0)},
        DueCase{"midnight, armed at midnight", utc(2024, 5, 6, 0, 0), 0.0, utc(2024, 5, 6, 0, 0)},
        DueCase{"milliseconds of the alarm time kept", utc(2024, 5, 6, 7, 0), fraction(7, 0, 0, 250),
                utc(2024, 5, 6, 7, 0, 0, 250)},
        DueCase{"into a leap day", utc(2024, 2, 28, 12, 0), fraction(11, 0), utc(2024, 2, 29, 11, 0)},
        DueCase{"into a new year", utc(2024, 12, 31, 23, 0), fraction(6, 0), utc(2025, 1, 1, 6, 0)},
        DueCase{"an offset kept", atOffset(QDate(2024, 5, 6), QTime(22, 0), 3600), fraction(6, 30),
                atOffset(QDate(2024, 5, 7), QTime(6, 30), 3600)}),
    pendrel::test::CaseName());

TEST(AlarmDueMoment, InvalidWhenArmedAtNoMoment) {
  EXPECT_FALSE(alarmDueMoment(QDateTime(), fraction(6, 30)).isValid());
}

struct CheckCase {
  QDateTime now;
  bool due;
  friend void PrintTo(const CheckCase &c, std::ostream *os) { PrintTo(c.now, os); }
};

class AlarmIsDueTest : public testing::TestWithParam<CheckCase> {};

TEST_P(AlarmIsDueTest, OnlyStrictlyAfterTheDueMoment) {
  const QDateTime dueMoment = utc(2024, 5, 7, 7, 0);
  EXPECT_EQ(alarmIsDue(GetParam().now, dueMoment), GetParam().due);
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, AlarmIsDueTest,
    testing::Values(CheckCase{utc(2024, 5, 7, 6, 59, 59, 600), false},
                    CheckCase{utc(2024, 5, 7, 7, 0), false}, CheckCase{utc(2024, 5, 7, 7, 0, 0, 1), true},
                    CheckCase{utc(2024, 5, 7, 7, 0, 0, 600), true},
                    // A clock put forward or a machine woken past the moment rings at once.
                    CheckCase{utc(2024, 5, 7, 11, 0), true}, CheckCase{utc(2024, 5, 9, 6, 0), true},
                    // Yesterday's 07:00 is long gone, today's not yet.
                    CheckCase{utc(2024, 5, 6, 7, 0, 0, 600), false}, CheckCase{QDateTime(), false}));

TEST(AlarmIsDue, NeverWithoutADueMoment) { EXPECT_FALSE(alarmIsDue(utc(2024, 5, 7, 7, 0), QDateTime())); }

// The whole night of an alarm armed in the evening, tick by tick around the moments that matter:
// comparing times of day alone would ring at the first tick after arming.
TEST(AlarmSchedule, ArmedInTheEveningRingsInTheMorning) {
  const QDateTime armedAt = utc(2024, 5, 6, 22, 0, 0, 400);
  const QDateTime due = alarmDueMoment(armedAt, fraction(6, 30));
  for (const QDateTime &tick : {armedAt.addSecs(1), utc(2024, 5, 6, 23, 59, 59, 400),
                                utc(2024, 5, 7, 0, 0, 0, 400), utc(2024, 5, 7, 6, 29, 59, 400)})
    EXPECT_FALSE(alarmIsDue(tick, due)) << tick.toString(Qt::ISODateWithMs).toStdString();
  EXPECT_TRUE(alarmIsDue(utc(2024, 5, 7, 6, 30, 0, 400), due));
}

struct SnoozeCase {
  QDateTime clickedAt;
  QDateTime due;
  double alarmTime;
  friend void PrintTo(const SnoozeCase &c, std::ostream *os) { PrintTo(c.clickedAt, os); }
};

class SnoozeTest : public testing::TestWithParam<SnoozeCase> {};

TEST_P(SnoozeTest, RingsFiveMinutesAfterTheClick) {
  const SnoozeCase &c = GetParam();
  const SnoozedAlarm snoozed = snoozeAlarm(c.clickedAt);
  EXPECT_EQ(snoozed.dueMoment, c.due);
  EXPECT_EQ(snoozed.alarmTime, c.alarmTime);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, SnoozeTest,
    testing::Values(
        SnoozeCase{utc(2024, 5, 7, 10, 57, 30, 250), utc(2024, 5, 7, 11, 2, 30, 250),
                   fraction(11, 2, 30, 250)},
        SnoozeCase{utc(2024, 5, 7, 10, 54, 59), utc(2024, 5, 7, 10, 59, 59), fraction(10, 59, 59)},
        SnoozeCase{utc(2024, 5, 7, 10, 55, 0), utc(2024, 5, 7, 11, 0), fraction(11, 0)},
        SnoozeCase{utc(2024, 5, 7, 23, 57, 30, 250), utc(2024, 5, 8, 0, 2, 30, 250), fraction(0, 2, 30, 250)},
        SnoozeCase{utc(2024, 5, 7, 23, 55, 0), utc(2024, 5, 8, 0, 0), 0.0},
        SnoozeCase{utc(2024, 12, 31, 23, 59, 59, 999), utc(2025, 1, 1, 0, 4, 59, 999),
                   fraction(0, 4, 59, 999)}));

TEST(Snooze, AcrossMidnightWaitsForTheNewDay) {
  const SnoozedAlarm snoozed = snoozeAlarm(utc(2024, 5, 7, 23, 57, 30, 250));
  EXPECT_FALSE(alarmIsDue(utc(2024, 5, 7, 23, 58, 0), snoozed.dueMoment));
  EXPECT_FALSE(alarmIsDue(utc(2024, 5, 8, 0, 2, 30, 250), snoozed.dueMoment));
  EXPECT_TRUE(alarmIsDue(utc(2024, 5, 8, 0, 2, 30, 251), snoozed.dueMoment));
  // A clock closed while snoozed keeps only the alarm time; armed again from it at the next
  // start, it rings at the same moment.
  EXPECT_EQ(alarmDueMoment(utc(2024, 5, 7, 23, 59, 0), snoozed.alarmTime), snoozed.dueMoment);
}

struct ProposalCase {
  QTime now, proposal;
  friend void PrintTo(const ProposalCase &c, std::ostream *os) { PrintTo(c.now, os); }
};

class ProposedAlarmTimeTest : public testing::TestWithParam<ProposalCase> {};

TEST_P(ProposedAlarmTimeTest, IsTheNextHalfOrWholeHour) {
  EXPECT_EQ(proposedAlarmTime(GetParam().now), GetParam().proposal);
}

INSTANTIATE_TEST_SUITE_P(
    Times, ProposedAlarmTimeTest,
    testing::Values(ProposalCase{QTime(10, 5, 17), QTime(10, 30)},
                    ProposalCase{QTime(10, 29, 59, 999), QTime(10, 30)},
                    ProposalCase{QTime(10, 30), QTime(11, 0)}, ProposalCase{QTime(10, 59, 40), QTime(11, 0)},
                    ProposalCase{QTime(0, 0), QTime(0, 30)}, ProposalCase{QTime(22, 45), QTime(23, 0)},
                    ProposalCase{QTime(23, 29, 59), QTime(23, 30)}, ProposalCase{QTime(23, 30), QTime(0, 0)},
                    ProposalCase{QTime(23, 45), QTime(0, 0)},
                    ProposalCase{QTime(23, 59, 59, 999), QTime(0, 0)}));

// Where the clock is put forward or back, in a zone that does both (Amsterdam: forward from
// 02:00 to 03:00 on 31 March 2024, back from 03:00 to 02:00 on 27 October 2024).
class AlarmDueAcrossClockChangesTest : public testing::Test {
protected:
  void SetUp() override {
    if (!zone_.isValid())
      GTEST_SKIP() << "no time zone data for Europe/Amsterdam";
  }
  QDateTime local(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) const {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), zone_);
  }
  QTimeZone zone_{"Europe/Amsterdam"};
};

TEST_F(AlarmDueAcrossClockChangesTest, PutForwardOverTheAlarmTimeRingsAtTheJump) {
  const QDateTime due = alarmDueMoment(local(2024, 3, 30, 22, 0), fraction(2, 30));
  EXPECT_FALSE(alarmIsDue(local(2024, 3, 31, 1, 59, 59, 999), due));
  EXPECT_TRUE(alarmIsDue(local(2024, 3, 31, 3, 0), due));  // 01:00 UTC, the first moment past
  EXPECT_EQ(due.timeZone(), zone_);
  // Armed after the jump, the time has passed for today.
  EXPECT_EQ(alarmDueMoment(local(2024, 3, 31, 3, 10), fraction(2, 30)), local(2024, 4, 1, 2, 30));
}

TEST_F(AlarmDueAcrossClockChangesTest, PutBackRingsAtTheFirstShowingAfterArming) {
  const QDateTime firstShowing = utc(2024, 10, 27, 0, 30);   // 02:30 summer time
  const QDateTime secondShowing = utc(2024, 10, 27, 1, 30);  // 02:30 winter time
  EXPECT_EQ(alarmDueMoment(local(2024, 10, 26, 22, 0), fraction(2, 30)), firstShowing);
  // Armed in the hour that comes again, after the first 02:30 but before the second.
  EXPECT_EQ(alarmDueMoment(utc(2024, 10, 27, 1, 10).toTimeZone(zone_), fraction(2, 30)), secondShowing);
  EXPECT_EQ(alarmDueMoment(local(2024, 10, 26, 22, 0), fraction(6, 30)), utc(2024, 10, 27, 5, 30));
}

// A machine without a time-zone database (a slim container), or with a TZ the database does not
// know: the system's zone is invalid, and the local time is what the C library gives (UTC). The
// alarm is still due at the time of day the clock shows.
TEST(AlarmWithoutZoneData, IsDueAtTheLocalTimeTheSystemGives) {
  const QByteArray savedTz = qgetenv("TZ");
  const bool hadTz = qEnvironmentVariableIsSet("TZ");
  qputenv("TZ", "Nowhere/Atlantis");
  tzset();
  const QDate day(2025, 3, 5);
  const QDateTime armedAt(day, QTime(6, 55));
  EXPECT_FALSE(armedAt.timeZone().isValid()) << "the test needs a zone the system does not know";
  const QDateTime due = alarmDueMoment(armedAt, 7.0 / 24);
  EXPECT_TRUE(due.isValid());
  EXPECT_EQ(due.toLocalTime().date(), day);
  EXPECT_EQ(due.toLocalTime().time(), QTime(7, 0));
  EXPECT_FALSE(alarmIsDue(QDateTime(day, QTime(6, 59, 59, 999)), due));
  EXPECT_TRUE(alarmIsDue(QDateTime(day, QTime(7, 0, 0, 5)), due));
  if (hadTz)
    qputenv("TZ", savedTz);
  else
    qunsetenv("TZ");
  tzset();
}
