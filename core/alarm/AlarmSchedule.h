#pragma once
// When the alarm rings. The alarm time is a time of day; an armed alarm is due at the first
// moment after arming at which the local clock passes that time: later today if the time is
// still ahead when the alarm is armed, else tomorrow. These functions are given the moments they
// work with, so the caller decides where the time comes from.

#include "core/format/DateTimeFormat.h"

#include <QDateTime>
#include <QTime>

namespace pendrel {

constexpr int SnoozeMinutes = 5;

// A time of day as a fraction of a day (0 <= fraction < 1), exact to the millisecond:
// (h * 3600000 + m * 60000 + s * 1000 + ms) / 86400000. An invalid time gives 0.
double timeOfDayFraction(const QTime &time);

// The time of day of a fraction of a day, rounded to the millisecond. A whole-day part is left
// out (as in a moment counted in days) and a value that is not a number gives midnight.
QTime timeOfDayFromFraction(double fraction);

// The moment an alarm armed at `armedAt` for the time of day `alarmTime` is due: `alarmTime` on
// the day of `armedAt` if the clock has not passed it yet (an alarm time equal to the moment of
// arming counts as ahead), else on the next day. The time of day is read in the time zone of
// `armedAt`: where the clock is put forward over the alarm time, the alarm is due at the jump;
// where it is put back and shows the time twice, the first showing after arming counts.
// The result has the time spec of `armedAt`; invalid if `armedAt` is.
QDateTime alarmDueMoment(const QDateTime &armedAt, double alarmTime);

// The check on each tick: true once `now` is strictly later than the due moment, however far
// later (a clock set forward or a machine woken from sleep rings at the next tick).
bool alarmIsDue(const QDateTime &now, const QDateTime &dueMoment);

// Snooze rings again SnoozeMinutes after the click, across midnight too; the alarm time becomes
// the time of day of that moment.
struct SnoozedAlarm {
  QDateTime dueMoment;
  double alarmTime = 0;
};
SnoozedAlarm snoozeAlarm(const QDateTime &clickedAt);

// The alarm time the settings dialog offers for a disarmed alarm: the next half or whole hour,
// H:30:00 before half past, else (H + 1):00:00, and 00:00:00 from 23:30:00 on.
QTime proposedAlarmTime(const QTime &now);

}  // namespace pendrel
