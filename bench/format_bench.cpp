// The clock renders its time format every second: our renderer beside Qt's own formatting of
// the same text, and the time parser beside QTime's. Pairs share the part after the slash.
#include "LocaleGuard.h"
#include "core/format/DateTimeFormat.h"
#include "core/platform/LocaleData.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

#include <string>

using pendrel::test::testLocale;
namespace {

struct FormatPair {
  const char *ours;
  const char *qt;
};

// The six time formats the clock offers and a long date, with the Qt format giving the same text.
constexpr FormatPair Formats[] = {
    {"hh:mm:ss", "HH:mm:ss"},
    {"hh:mm:ss am/pm", "hh:mm:ss ap"},
    {"hh:mm", "HH:mm"},
    {"hh:mm am/pm", "hh:mm ap"},
    {"h:mm:ss am/pm", "h:mm:ss ap"},
    {"h:mm am/pm", "h:mm ap"},
    {"dddd d mmmm yyyy", "dddd d MMMM yyyy"},
};

const QLocale &benchLocale() {
  static const QLocale locale("en_US");
  return locale;
}

// Wednesday 5 March 2025, 21:45:30.045.
const QDateTime &benchQtMoment() {
  static const QDateTime moment(QDate(2025, 3, 5), QTime(21, 45, 30, 45));
  return moment;
}

constexpr pendrel::Days BenchMoment = 45721.0 + (21 * 3600000.0 + 45 * 60000.0 + 30045.0) / 86400000.0;

void BM_Render(benchmark::State &state, const char *format) {
  const pendrel::LocaleFormat saved = testLocale();
  pendrel::fillLocaleFormat(benchLocale(), testLocale());
  for (auto _ : state) {
    std::string text = pendrel::renderDateTime(format, BenchMoment, testLocale());
    benchmark::DoNotOptimize(text);
  }
  testLocale() = saved;
}

void BM_QtRender(benchmark::State &state, const char *format) {
  const QString qtFormat = QString::fromLatin1(format);
  const QLocale &locale = benchLocale();
  const QDateTime &moment = benchQtMoment();
  for (auto _ : state) {
    QString text = locale.toString(moment, qtFormat);
    benchmark::DoNotOptimize(text);
  }
}

void BM_Parse(benchmark::State &state) {
  const pendrel::LocaleFormat saved = testLocale();
  testLocale() = pendrel::LocaleFormat{};
  for (auto _ : state) {
    pendrel::Days value = pendrel::parseTimeText("12:34:56", testLocale());
    benchmark::DoNotOptimize(value);
  }
  testLocale() = saved;
}

void BM_QtParse(benchmark::State &state) {
  const QString text = QStringLiteral("12:34:56");
  const QString format = QStringLiteral("h:mm:ss");
  for (auto _ : state) {
    QTime value = QTime::fromString(text, format);
    benchmark::DoNotOptimize(value);
  }
}

const bool Registered = [] {
  for (const FormatPair &pair : Formats) {
    benchmark::RegisterBenchmark((std::string("BM_Render/") + pair.ours).c_str(), BM_Render, pair.ours);
    benchmark::RegisterBenchmark((std::string("BM_QtRender/") + pair.ours).c_str(), BM_QtRender, pair.qt);
  }
  benchmark::RegisterBenchmark("BM_Parse/12:34:56", BM_Parse);
  benchmark::RegisterBenchmark("BM_QtParse/12:34:56", BM_QtParse);
  return true;
}();

}  // namespace
