#pragma once
// The program (ClockProgram: the settings, the alarm, the settings file and every window) on the
// offscreen platform with a settable time and a private settings folder, started without a splash.

#include "ClockSurroundings.h"
#include "Controls.h"
#include "LocaleGuard.h"
#include "QtPrinters.h"
#include "SetTime.h"
#include "app/program/ClockProgram.h"
#include "core/platform/SystemClock.h"
#include "ui/clock/ClockMenu.h"
#include "ui/clock/ClockWindow.h"
#include "ui/common/ErrorReport.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pendrel::test {

// A mouse event at `local` in `target`, with the screen position where it is now.
inline void sendMouse(QWidget *target, QEvent::Type type, Qt::MouseButton button, QPoint local,
                      Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, held, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

class ClockFixture : public ::testing::Test, protected ClockSurroundings {
protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    time_ = useTime(std::make_unique<SetTime>(QDateTime(QDate(2025, 3, 5), QTime(9, 5, 7, 45))));
    makeProgram();  // started without "-local"
  }

  void TearDown() override {
    window_ = nullptr;
    program_.reset();
  }

  // A new program, with the given switches ("-nosplash" unless `splash`).
  void makeProgram(std::vector<const char *> args = {}, bool splash = false) {
    window_ = nullptr;
    program_.reset();
    std::vector<const char *> argv{"widget_tests"};
    argv.insert(argv.end(), args.begin(), args.end());
    if (!splash)
      argv.push_back("-nosplash");
    program_ =
        std::make_unique<ClockProgram>(parseProgramOptions(static_cast<int>(argv.size()), argv.data()));
    window_ = &program_->clock();
    programMade();
  }
  // Called when a new program is made (a fixture takes its windows from it here).
  virtual void programMade() {}

  // The window's opacity as the window system was given it, 0..255.
  int shownAlpha() const { return qRound(window_->windowOpacity() * 255); }

  ClockSettings &settings() { return program_->settings(); }
  AlarmClock &alarm() { return program_->alarm(); }
  SettingsFile &settingsFile() { return program_->settingsFile(); }

  // Drags the clock with the left button by the time text so that its top-left corner goes to
  // `place`, as the user does.
  void dragTo(QPoint place) {
    QWidget *label = child<QLabel>(window_, "timeLabel");
    const QPoint grip(5, 5);
    sendMouse(label, QEvent::MouseButtonPress, Qt::LeftButton, grip, Qt::LeftButton);
    sendMouse(label, QEvent::MouseMove, Qt::NoButton, grip + place - window_->pos(), Qt::LeftButton);
    sendMouse(label, QEvent::MouseButtonRelease, Qt::LeftButton, grip, Qt::NoButton);
  }

  // Runs the start-up of the first activation without showing the window.
  void start() { program_->startUp(); }

  // Runs the start-up and shows the window, as main does, and waits until it is exposed.
  void showAndStart() {
    program_->startUp();
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    QTRY_VERIFY(program_->ticking());
  }

  void at(int h, int m, int s, int ms = 0, QDate date = QDate(2025, 3, 5)) {
    time_->set(QDateTime(date, QTime(h, m, s, ms)));
  }

  QString configPath() const { return home_.path() + "/config/widget_tests/widget_tests.cfg"; }

  SetTime *time_ = nullptr;
  std::unique_ptr<ClockProgram> program_;
  ClockWindow *window_ = nullptr;  // the program's
};

}  // namespace pendrel::test
