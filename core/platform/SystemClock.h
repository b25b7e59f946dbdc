#pragma once
// The one source of the current local time. Tests replace it to set any moment.

#include "core/format/DateTimeFormat.h"

#include <QDateTime>

#include <memory>

namespace pendrel {

class TimeSource {
public:
  virtual ~TimeSource() = default;
  // The local date and time to the millisecond.
  virtual QDateTime currentLocalTime() const;
  // Milliseconds of real time since some fixed moment, on a clock that nobody sets and that runs
  // on while the machine sleeps (Linux's CLOCK_BOOTTIME): the two readings apart tell a wall clock
  // that was set (a step) from time that passed.
  virtual qint64 elapsedMs() const;
};

// The time source in use (the system clock unless replaced).
const TimeSource &currentTimeSource();
// Replaces the time source; nullptr brings back the system clock.
void setTimeSource(std::unique_ptr<TimeSource> source);

// The current local moment.
QDateTime nowLocal();
Days now();

// Days since 30 December 1899 plus the time of day as a fraction of a day.
Days toDays(const QDateTime &local);

}  // namespace pendrel
