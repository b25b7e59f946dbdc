#include "core/alarm/AlarmSchedule.h"

#include <QTimeZone>

#include <cmath>

namespace pendrel {

namespace {

// `moment` in the time spec (and zone) of `like`.
QDateTime inSpecOf(const QDateTime &moment, const QDateTime &like) {
  switch (like.timeSpec()) {
  case Qt::TimeZone:
    return moment.toTimeZone(like.timeZone());
  case Qt::OffsetFromUTC:
    return moment.toOffsetFromUtc(like.offsetFromUtc());
  case Qt::UTC:
    return moment.toUTC();
  case Qt::LocalTime:
    break;
  }
  return moment.toLocalTime();
}

// The first moment, not before `notBefore`, at which the clock of `zone` passes `time` on `date`;
// invalid when it passed it earlier that day. A clock shows a time of day once on most days,
// twice when it is put back, and never when it is put forward over it: it then passes the time
// at the jump.
QDateTime passingMoment(QDate date, QTime time, const QTimeZone &zone, const QDateTime &notBefore) {
  // The wall-clock reading as if it were UTC, and the offsets in force a day either side of it:
  // a clock changes its offset at most once in between.
  const QDateTime wall(date, time, QTimeZone::utc());
  const int offsetBefore = zone.offsetFromUtc(wall.addDays(-1));
  const int offsetAfter = zone.offsetFromUtc(wall.addDays(1));
  bool shown = false;
  QDateTime first;
  for (const int offset : {offsetBefore, offsetAfter}) {
    const QDateTime candidate = wall.addSecs(-offset);
    const QDateTime local = candidate.toTimeZone(zone);
    if (local.date() != date || local.time() != time)
      continue;
    shown = true;
    if (candidate >= notBefore && (!first.isValid() || candidate < first))
      first = candidate;
  }
  if (shown)
    return first;
  // Put forward over `time`: due just before the jump, so the first tick after it rings.
  QDateTime jump = wall.addSecs(-offsetBefore);
  if (zone.hasTransitions()) {
    const QTimeZone::OffsetData transition = zone.previousTransition(jump.addMSecs(1));
    if (transition.atUtc.isValid())
      jump = transition.atUtc;
  }
  const QDateTime due = jump.addMSecs(-1);
  return due >= notBefore ? due : QDateTime();
}

}  // namespace

double timeOfDayFraction(const QTime &time) {
  return time.isValid() ? time.msecsSinceStartOfDay() / double(MillisecondsPerDay) : 0.0;
}

QTime timeOfDayFromFraction(double fraction) {
  if (!std::isfinite(fraction))
    return QTime(0, 0);
  // Moments before the epoch count their days backwards but their time of day forwards.
  const double dayPart = std::fabs(fraction) - std::floor(std::fabs(fraction));
  const long long ms = std::llround(dayPart * MillisecondsPerDay);
  return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms % MillisecondsPerDay));
}

QDateTime alarmDueMoment(const QDateTime &armedAt, double alarmTime) {
  if (!armedAt.isValid())
    return {};
  QTimeZone zone = armedAt.timeZone();
  // Without a time-zone database (or with a TZ it does not know) the system's zone is invalid,
  // though the local time is what the system gives (UTC at worst): the offset in force then
  // stands for the zone.
  if (!zone.isValid())
    zone = QTimeZone(armedAt.offsetFromUtc());
  const QTime time = timeOfDayFromFraction(alarmTime);
  const QDate today = armedAt.toTimeZone(zone).date();
  // Tomorrow always has a passing moment; the day after only guards against a zone that
  // skips a whole day.
  for (int days = 0; days <= 2; ++days) {
    const QDateTime due = passingMoment(today.addDays(days), time, zone, armedAt);
    if (due.isValid())
      return inSpecOf(due, armedAt);
  }
  return {};
}

bool alarmIsDue(const QDateTime &now, const QDateTime &dueMoment) {
  return now.isValid() && dueMoment.isValid() && now > dueMoment;
}

SnoozedAlarm snoozeAlarm(const QDateTime &clickedAt) {
  const QDateTime due = clickedAt.addMSecs(qint64(SnoozeMinutes) * 60 * 1000);
  return {due, timeOfDayFraction(due.time())};
}

QTime proposedAlarmTime(const QTime &now) {
  if (now.minute() < 30)
    return QTime(now.hour(), 30);
  return QTime((now.hour() + 1) % 24, 0);
}

}  // namespace pendrel
