#include "platform/SystemClock.h"

namespace pendrel {

namespace {
std::unique_ptr<TimeSource> &installedSource() {
  static std::unique_ptr<TimeSource> source;
  return source;
}
}  // namespace

QDateTime TimeSource::currentLocalTime() const { return QDateTime::currentDateTime(); }

const TimeSource &currentTimeSource() {
  static const TimeSource systemClock;
  const auto &installed = installedSource();
  return installed ? *installed : systemClock;
}

void setTimeSource(std::unique_ptr<TimeSource> source) { installedSource() = std::move(source); }

QDateTime nowLocal() { return currentTimeSource().currentLocalTime(); }

DateTime now() { return toDateTime(nowLocal()); }

DateTime toDateTime(const QDateTime &local) {
  static const QDate epoch(1899, 12, 30);
  const qint64 days = epoch.daysTo(local.date());
  const double fraction = local.time().msecsSinceStartOfDay() / 86400000.0;
  // Before the epoch the day part counts backwards while the time of day still counts forwards.
  return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

}  // namespace pendrel
