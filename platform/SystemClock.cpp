/*
 * Supplies the current local time from a replaceable source and converts it to a day count with
 * the time of day as fraction.
 */
#include "platform/SystemClock.h"

namespace pendrel {

namespace {
std::unique_ptr<TimeSource> &InstalledSource() {
  static std::unique_ptr<TimeSource> source;
  return source;
}
}  // namespace

QDateTime TimeSource::CurrentLocalTime() const { return QDateTime::currentDateTime(); }

const TimeSource &CurrentTimeSource() {
  static const TimeSource systemClock;
  const auto &installed = InstalledSource();
  return installed ? *installed : systemClock;
}

// Null brings the system clock back. The previous source is destroyed here, so a reference to it
// from CurrentTimeSource must not outlive this call.
void SetTimeSource(std::unique_ptr<TimeSource> source) { InstalledSource() = std::move(source); }

QDateTime NowLocal() { return CurrentTimeSource().CurrentLocalTime(); }

TDateTime Now() { return ToTDateTime(NowLocal()); }

TDateTime ToTDateTime(const QDateTime &local) {
  static const QDate epoch(1899, 12, 30);
  const qint64 days = epoch.daysTo(local.date());
  // 06:00 is 0.25: 1899-12-31 06:00 gives 1.25, 1899-12-29 06:00 gives -1.25.
  const double fraction = local.time().msecsSinceStartOfDay() / 86400000.0;
  // Before the epoch the day part counts backwards while the time of day still counts forwards.
  return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

}  // namespace pendrel
