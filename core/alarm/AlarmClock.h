#pragma once
// The program's one alarm as it runs: the settings keep whether it is armed (alarmOn) and
// its time of day (alarmTime); this keeps the moment it is due, which the settings file does not
// hold. An armed alarm is due at the first moment after arming at which the local clock passes the
// alarm time, so an alarm armed at 22:00 for 06:30 rings the next morning, not at once.
//
// It follows the settings and never writes them: an alarm switched on, or given another time, is
// armed as of that moment (today if its time is still ahead, else tomorrow); one switched off is
// disarmed; settings loaded from the file arm a stored armed alarm as of the loading. So a dialog or
// the file only writes the settings. What the alarm decides (it rang, it was snoozed, a snooze
// moved with the wall clock) it returns; the program writes that into the settings, and the
// windows learn it from them. The moments come from the caller or from nowLocal(), which tests set.

#include "core/alarm/AlarmSchedule.h"
#include "core/settings/ClockSettings.h"

#include <QDateTime>
#include <QObject>

#include <optional>

namespace pendrel {

class AlarmClock : public QObject {
  Q_OBJECT
public:
  explicit AlarmClock(const ClockSettings &settings);

  // Works out the due moment for the settings' alarm time as of `armedAt`: that time of day today
  // if it is still ahead, else tomorrow. It counts while the settings have the alarm on.
  void arm(const QDateTime &armedAt);
  // No due moment.
  void disarm();
  // Rings again five minutes after the click (across midnight too). Returns the new alarm time
  // (the time of day of that moment), which the caller writes into the settings with the alarm on.
  SnoozedAlarm snooze(const QDateTime &clickedAt);

  // The tick's check. True once the armed alarm is due at `now` (strictly later than the due
  // moment, however much later: a clock put forward or a machine woken from sleep rings at once);
  // the due moment is then gone, and the caller switches the alarm off in the settings before it
  // shows anything, so a check made while it rings finds nothing to do.
  // An alarm switched on in the settings without a due moment (or whose alarm time was changed
  // there since) is armed here, as of `now`, so that it cannot stay silent for ever.
  bool takeDue(const QDateTime &now);

  // When the armed alarm rings; invalid while it is not armed.
  QDateTime dueMoment() const;

  // The tick's reading of the wall clock and of elapsed real time (TimeSource::elapsedMs). When
  // the wall clock was set between two readings (by more than StepTolerance): a snooze still
  // rings five minutes of real time after the click, its due moment moved by the step; an alarm
  // whose wall clock was put back rings when the clock next shows its time. A clock put forward
  // over an alarm's time still rings it at once. Returns the alarm time the settings should now
  // show when a snooze moved with the wall clock.
  std::optional<Days> noticeClock(const QDateTime &wall, qint64 elapsedMs);
  static constexpr qint64 StepTolerance = 3000;

private:
  void follow();
  void followReload();

  const ClockSettings &settings_;
  QDateTime due_;
  // The alarm time the due moment was worked out for.
  Days armedFor_ = 0;
  // The due moment is a snooze's: it counts real time from the click.
  bool snoozed_ = false;
  // The last noticeClock reading; no wall moment before the first.
  QDateTime lastWall_;
  qint64 lastElapsed_ = 0;
};

}  // namespace pendrel
