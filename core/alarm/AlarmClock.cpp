#include "alarm/AlarmClock.h"

#include "alarm/AlarmSchedule.h"

namespace pendrel {

void AlarmClock::arm(const QDateTime &armedAt) {
  settings_.alarmOn = true;
  armedFor_ = settings_.alarmTime;
  due_ = alarmDueMoment(armedAt, settings_.alarmTime);
}

void AlarmClock::disarm() {
  settings_.alarmOn = false;
  due_ = QDateTime();
}

void AlarmClock::snooze(const QDateTime &clickedAt) {
  const SnoozedAlarm snoozed = snoozeAlarm(clickedAt);
  settings_.alarmTime = snoozed.alarmTime;
  settings_.alarmOn = true;
  armedFor_ = snoozed.alarmTime;
  due_ = snoozed.dueMoment;
}

bool AlarmClock::takeDue(const QDateTime &now) {
  if (!settings_.alarmOn) {
    due_ = QDateTime();
    return false;
  }
  if (!due_.isValid() || armedFor_ != settings_.alarmTime)
    arm(now);
  if (!alarmIsDue(now, due_))
    return false;
  disarm();
  return true;
}

QDateTime AlarmClock::dueMoment() const { return settings_.alarmOn ? due_ : QDateTime(); }

AlarmClock &alarmClock() {
  static AlarmClock alarm(clockSettings);
  return alarm;
}

}  // namespace pendrel
