#include "core/alarm/AlarmClock.h"

#include "core/alarm/AlarmSchedule.h"
#include "core/platform/SystemClock.h"

#include <cstdlib>

namespace pendrel {

AlarmClock::AlarmClock(const ClockSettings &settings) : settings_(settings) {
  connect(&settings_, &ClockSettings::changed, this, [this] { follow(); });
  connect(&settings_, &ClockSettings::reloaded, this, [this] { followReload(); });
}

void AlarmClock::follow() {
  if (!settings_->alarmOn) {
    due_ = QDateTime();
    return;
  }
  // A snooze, or a due moment worked out before the alarm was switched on, stays.
  if (!due_.isValid() || armedFor_ != settings_->alarmTime)
    arm(nowLocal());
}

void AlarmClock::followReload() {
  // An alarm stored armed rings at the next passing of its time after the loading.
  if (settings_->alarmOn)
    arm(nowLocal());
  else
    due_ = QDateTime();
}

void AlarmClock::arm(const QDateTime &armedAt) {
  snoozed_ = false;
  armedFor_ = settings_->alarmTime;
  due_ = alarmDueMoment(armedAt, settings_->alarmTime);
}

void AlarmClock::disarm() {
  snoozed_ = false;
  due_ = QDateTime();
}

SnoozedAlarm AlarmClock::snooze(const QDateTime &clickedAt) {
  const SnoozedAlarm snoozed = snoozeAlarm(clickedAt);
  armedFor_ = snoozed.alarmTime;
  due_ = snoozed.dueMoment;
  snoozed_ = true;
  return snoozed;
}

bool AlarmClock::takeDue(const QDateTime &now) {
  if (!settings_->alarmOn) {
    due_ = QDateTime();
    return false;
  }
  if (!due_.isValid() || armedFor_ != settings_->alarmTime)
    arm(now);
  if (!alarmIsDue(now, due_))
    return false;
  disarm();
  return true;
}

QDateTime AlarmClock::dueMoment() const { return settings_->alarmOn ? due_ : QDateTime(); }

std::optional<Days> AlarmClock::noticeClock(const QDateTime &wall, qint64 elapsedMs) {
  const bool first = !lastWall_.isValid();
  const qint64 step = first ? 0 : lastWall_.msecsTo(wall) - (elapsedMs - lastElapsed_);
  const QDateTime previous = lastWall_;
  lastWall_ = wall;
  lastElapsed_ = elapsedMs;
  if (std::abs(step) <= StepTolerance || !settings_->alarmOn || !due_.isValid())
    return std::nullopt;
  if (snoozed_) {
    // Five minutes after the click in real time: the due moment moves with the wall clock, and
    // the alarm time follows it, as the alarm settings show it.
    due_ = due_.addMSecs(step);
    armedFor_ = timeOfDayFraction(due_.time());
    return armedFor_;
  }
  if (step < 0) {
    // Put back (a wrong time corrected, a day set back): the next showing of the alarm time. A
    // wall clock that still went forward between the two readings, only less than the real time
    // (a late reading), has shown the times between them: counted from the earlier reading, an
    // alarm time among them rings at once.
    due_ = alarmDueMoment(previous < wall ? previous : wall, settings_->alarmTime);
  }
  return std::nullopt;
}

}  // namespace pendrel
