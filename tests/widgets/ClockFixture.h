#pragma once
// A clock window on the offscreen platform with a settable time and a private settings folder.

#include "settings/ClockSettings.h"
#include "common/ErrorReport.h"
#include "clock/ClockMenu.h"
#include "clock/ClockWindow.h"
#include "clock/ClockWindowSettings.h"
#include "platform/SystemClock.h"
#include "LocaleGuard.h"
#include "QtPrinters.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace pendrel::testing_support {

// A time source that stands still until told otherwise, or runs on from a set moment.
class SetTime : public TimeSource {
public:
  explicit SetTime(QDateTime moment) : moment_(std::move(moment)) {}
  QDateTime currentLocalTime() const override {
    return running_ ? moment_.addMSecs(started_.elapsed()) : moment_;
  }
  void set(QDateTime moment) {
    moment_ = std::move(moment);
    running_ = false;
  }
  void runFrom(QDateTime moment) {
    moment_ = std::move(moment);
    started_.start();
    running_ = true;
  }

private:
  QDateTime moment_;
  QElapsedTimer started_;
  bool running_ = false;
};

class ClockFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home_.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home_.path() + "/data").toUtf8());
    auto source = std::make_unique<SetTime>(QDateTime(QDate(2025, 3, 5), QTime(9, 5, 7, 45)));
    time_ = source.get();
    setTimeSource(std::move(source));
    setErrorReportHandler([this](const QString &message) { errors_ << message; });
    clockSettings.globalConfig = true;  // started without "-local"
    window_ = std::make_unique<ClockWindow>();
  }

  void TearDown() override {
    window_.reset();
    setErrorReportHandler({});
    setTimeSource(nullptr);
  }

  // Runs the start-up of the first activation without showing the window.
  void start() { window_->startUp(); }

  // Shows the window and waits until it is exposed (the start-up then runs from the event loop).
  void showAndStart() {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    QTRY_VERIFY(window_->tickEnabled());
  }

  void at(int h, int m, int s, int ms = 0, QDate date = QDate(2025, 3, 5)) {
    time_->set(QDateTime(date, QTime(h, m, s, ms)));
  }

  QString configPath() const { return home_.path() + "/config/widget_tests/widget_tests.cfg"; }

  QTemporaryDir home_;
  SetTime *time_ = nullptr;
  QStringList errors_;
  std::unique_ptr<ClockWindow> window_;
};

}  // namespace pendrel::testing_support
