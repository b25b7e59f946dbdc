#include "core/platform/SystemClock.h"

#include <ctime>

namespace pendrel {

namespace {
std::unique_ptr<TimeSource> &installedSource() {
  static std::unique_ptr<TimeSource> source;
  return source;
}
}  // namespace

QDateTime TimeSource::currentLocalTime() const { return QDateTime::currentDateTime(); }

namespace {

// Milliseconds of one reading of `clock` (the record the reading fills is clock_gettime's own).
template <class Reading>
qint64 readMilliseconds(int (*read)(clockid_t, Reading *), clockid_t clock) {
  Reading now{};
  read(clock, &now);
  return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace

qint64 TimeSource::elapsedMs() const { return readMilliseconds(&::clock_gettime, CLOCK_BOOTTIME); }

const TimeSource &currentTimeSource() {
  static const TimeSource systemClock;
  const auto &installed = installedSource();
  return installed ? *installed : systemClock;
}

void setTimeSource(std::unique_ptr<TimeSource> source) { installedSource() = std::move(source); }

QDateTime nowLocal() { return currentTimeSource().currentLocalTime(); }

Days now() { return toDays(nowLocal()); }

Days toDays(const QDateTime &local) {
  static const QDate epoch(1899, 12, 30);
  const qint64 days = epoch.daysTo(local.date());
  const double fraction = local.time().msecsSinceStartOfDay() / double(MillisecondsPerDay);
  // Before the epoch the day part counts backwards while the time of day still counts forwards.
  return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

}  // namespace pendrel
