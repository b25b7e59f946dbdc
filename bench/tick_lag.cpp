// tick_lag [seconds]: runs the real clock window on the system time for the given number of
// seconds (180 unless told) and watches every tick from a second handler on the tick's timer,
// which runs after the window's own work. It reports how many ticks there were, which seconds of
// the wall clock were never shown or shown twice, and how late after the whole second the new
// text was set. The exit code is 1 when a second was skipped or repeated, 2 on a usage or
// start-up error.
#include "Controls.h"
#include "app/program/ClockProgram.h"
#include "app/program/PendrelApplication.h"
#include "core/platform/LocaleData.h"
#include "core/platform/SettingsFolders.h"
#include "core/settings/ClockSettings.h"
#include "core/settings/CommandLine.h"
#include "ui/clock/ClockWindow.h"
#include "ui/common/ErrorReport.h"

#include <QDateTime>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Tick {
  QDateTime at;  // the wall clock when the tick's work was done
  QString text;  // what the label showed then
};

struct Summary {
  int ticks = 0;
  int shown = 0;
  int skipped = 0;
  int repeated = 0;
  int unreadable = 0;
  std::vector<qint64> lags;  // ms past the whole second shown, one per new text
  std::vector<QString> notes;
};

// The whole second a label text stands for, placed on the day of `at` (or the day before, when
// the text is of the second before midnight).
QDateTime shownSecond(const QString &text, const QDateTime &at) {
  const QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
  if (!time.isValid())
    return {};
  QDateTime shown(at.date(), time);
  if (shown.secsTo(at) < -12 * 3600)
    shown = shown.addDays(-1);
  return shown;
}

qint64 percentile(std::vector<qint64> sorted, double p) {
  if (sorted.empty())
    return 0;
  std::sort(sorted.begin(), sorted.end());
  const auto index = static_cast<size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(index, sorted.size() - 1)];
}

Summary summarize(const std::vector<Tick> &ticks) {
  Summary s;
  s.ticks = static_cast<int>(ticks.size());
  QDateTime previous;
  QString previousText;
  for (const Tick &tick : ticks) {
    const QDateTime shown = shownSecond(tick.text, tick.at);
    if (!shown.isValid()) {
      ++s.unreadable;
      s.notes.push_back(
          QStringLiteral("unreadable text \"%1\" at %2").arg(tick.text, tick.at.toString(Qt::ISODateWithMs)));
      continue;
    }
    if (tick.text == previousText) {
      ++s.repeated;
      s.notes.push_back(QStringLiteral("%1 shown again at %2")
                            .arg(tick.text, tick.at.toString(QStringLiteral("HH:mm:ss.zzz"))));
      continue;
    }
    if (previous.isValid()) {
      const qint64 gap = previous.secsTo(shown);
      if (gap > 1) {
        s.skipped += static_cast<int>(gap - 1);
        s.notes.push_back(
            QStringLiteral("%1 s never shown between %2 and %3").arg(gap - 1).arg(previousText, tick.text));
      } else if (gap < 1) {
        s.notes.push_back(QStringLiteral("went back from %1 to %2").arg(previousText, tick.text));
        ++s.repeated;
      }
    }
    ++s.shown;
    s.lags.push_back(shown.msecsTo(tick.at));
    previous = shown;
    previousText = tick.text;
  }
  return s;
}

}  // namespace

int main(int argc, char *argv[]) {
  int seconds = 180;
  if (argc > 2 || (argc == 2 && (seconds = std::atoi(argv[1])) <= 0)) {
    std::fprintf(stderr, "usage: tick_lag [seconds]   (default 180)\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");

  // Settings in a private folder, so neither the user's file nor the default one is touched.
  QTemporaryDir home;
  if (!home.isValid()) {
    std::fprintf(stderr, "tick_lag: no temporary folder\n");
    return 2;
  }
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());

  int appArgc = 1;
  pendrel::PendrelApplication app(appArgc, argv);
  QStringList errors;
  pendrel::setErrorReportHandler([&errors](const QString &message) { errors << message; });

  pendrel::ProgramOptions options;
  options.noSplash = true;
  pendrel::ClockProgram program(options);
  pendrel::ClockWindow &window = program.clock();
  program.startUp();
  // The text is read back as a time of day.
  program.settings().change([](pendrel::SettingValues &v) { v.timeFormat = "hh:mm:ss"; });
  window.show();

  std::vector<Tick> ticks;
  ticks.reserve(static_cast<size_t>(seconds) + 16);
  // Connected after the window's own handler, so this runs once the tick's work is done.
  QObject::connect(pendrel::test::child<QTimer>(program, "tickTimer"), &QTimer::timeout, &window, [&] {
    ticks.push_back(
        {QDateTime::currentDateTime(), pendrel::test::child<QLabel>(window, "timeLabel")->text()});
  });

  std::fprintf(stderr, "tick_lag: watching the clock for %d s\n", seconds);
  QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
  app.exec();
  pendrel::test::child<QTimer>(program, "tickTimer")->stop();

  const Summary s = summarize(ticks);
  std::vector<qint64> sortedLags = s.lags;
  std::sort(sortedLags.begin(), sortedLags.end());
  std::printf("duration        %d s\n", seconds);
  std::printf("ticks           %d\n", s.ticks);
  std::printf("shown seconds   %d\n", s.shown);
  std::printf("skipped seconds %d\n", s.skipped);
  std::printf("repeated seconds %d\n", s.repeated);
  if (!sortedLags.empty())
    std::printf("lag ms          min %lld  median %lld  p95 %lld  max %lld\n", sortedLags.front(),
                percentile(sortedLags, 0.5), percentile(sortedLags, 0.95), sortedLags.back());
  for (const QString &note : s.notes)
    std::printf("  %s\n", qPrintable(note));
  for (const QString &error : errors)
    std::printf("  error reported: %s\n", qPrintable(error));

  if (s.ticks == 0 || s.unreadable > 0 || !errors.isEmpty())
    return 2;
  return s.skipped > 0 || s.repeated > 0 ? 1 : 0;
}
