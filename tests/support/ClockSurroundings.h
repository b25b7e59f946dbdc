#pragma once
// What a clock under test or measurement lives in: a private home (HOME, XDG_CONFIG_HOME and
// XDG_DATA_HOME inside a temporary folder, so no real settings file is touched), a time source of
// the test's own, and the errors the clock reports collected in a list instead of shown in a box.
// The time source and the error report are put back when it goes.

#include "core/platform/SystemClock.h"
#include "ui/common/ErrorReport.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace pendrel::test {

class ClockSurroundings {
public:
  ClockSurroundings() {
    if (home_.isValid()) {
      qputenv("HOME", home_.path().toUtf8());
      qputenv("XDG_CONFIG_HOME", (home_.path() + QStringLiteral("/config")).toUtf8());
      qputenv("XDG_DATA_HOME", (home_.path() + QStringLiteral("/data")).toUtf8());
    }
    setErrorReportHandler([this](const QString &message) { errors_ << message; });
  }
  ~ClockSurroundings() {
    setErrorReportHandler({});
    setTimeSource(nullptr);
  }
  ClockSurroundings(const ClockSurroundings &) = delete;
  ClockSurroundings &operator=(const ClockSurroundings &) = delete;

  // Makes `time` the clock's time source; returns it, to be set from the test.
  template <class Source>
  Source *useTime(std::unique_ptr<Source> time) {
    Source *kept = time.get();
    setTimeSource(std::move(time));
    return kept;
  }

protected:
  QTemporaryDir home_;
  QStringList errors_;
};

}  // namespace pendrel::test
