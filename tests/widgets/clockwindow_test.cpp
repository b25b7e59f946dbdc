#include "ClockFixture.h"
#include "Controls.h"

#include "core/clock/TickSchedule.h"
#include "core/format/DateTimeFormat.h"
#include "core/platform/LocaleData.h"
#include "ui/clock/FacePicture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

using namespace pendrel;
using pendrel::test::child;
using pendrel::test::ClockFixture;
using pendrel::test::sendMouse;

namespace {}  // namespace

using ClockWindowTest = ClockFixture;

TEST_F(ClockWindowTest, ShowsZeroesBeforeItsStartUp) {
  EXPECT_EQ(child<QLabel>(window_, "timeLabel")->text(), "00:00:00");
  EXPECT_FALSE(program_->ticking());
  EXPECT_EQ(window_->windowTitle(), "frmPendrel");
  EXPECT_TRUE(window_->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_NEAR(window_->windowOpacity(), 191 / 255.0, 1e-3);
}

// The first frame shows the time (the fixture's clock stands at 09:05:07.045), not "00:00:00" or
// a dial without hands until the first whole second; so does the first frame after a switch of
// mode. The first tick still comes at the next whole second.
TEST_F(ClockWindowTest, TheStartUpShowsTheTimeBeforeTheFirstTick) {
  start();
  EXPECT_EQ(child<QLabel>(window_, "timeLabel")->text(), "09:05:07");
  EXPECT_EQ(child<QTimer>(program_, "tickTimer")->interval(), millisecondsToNextTick(QTime(9, 5, 7, 45)))
      << "the first tick at the next whole second";

  at(9, 5, 7, 500);
  settings().change([](SettingValues &v) { v.analogOn = true; });
  EXPECT_EQ(window_->handsTime(), QTime(9, 5, 7, 500));
  at(9, 6, 0, 200);
  settings().change([](SettingValues &v) { v.analogOn = false; });
  EXPECT_EQ(child<QLabel>(window_, "timeLabel")->text(), "09:06:00");

  // Started in analog mode: the hands from the start.
  settings().change([&](SettingValues &v) { v.analogOn = true; });
  QDir().mkpath(QFileInfo(configPath()).path());
  QFile file(configPath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[CLOCK]\r\nAnalog=-1\r\n");
  file.close();
  makeProgram();
  at(10, 11, 12);
  start();
  EXPECT_EQ(window_->handsTime(), QTime(10, 11, 12));
}

TEST_F(ClockWindowTest, TickRendersTheTimeFormat) {
  start();
  struct Case {
    const char *format;
    QTime time;
    const char *text;
  };
  const Case cases[] = {
      {"hh:mm:ss", QTime(21, 45, 30), "21:45:30"},
      {"hh:mm:ss am/pm", QTime(21, 45, 30), "09:45:30 pm"},
      {"hh:mm", QTime(9, 5, 7), "09:05"},
      {"hh:mm am/pm", QTime(0, 30, 0), "12:30 am"},
      {"h:mm:ss am/pm", QTime(9, 5, 7), "9:05:07 am"},
      {"h:mm am/pm", QTime(12, 30, 0), "12:30 pm"},
  };
  for (const Case &c : cases) {
    settings().change([&](SettingValues &v) { v.timeFormat = c.format; });
    time_->set(QDateTime(QDate(2025, 3, 5), c.time));
    program_->tick();
    EXPECT_EQ(child<QLabel>(window_, "timeLabel")->text(), c.text) << c.format;
  }
}

// Over the change of the day (the text grows from "11:59:59 pm" to "12:00:00 am", the hour from
// one digit to two), in fonts with and without digits of one width, the label always has its
// text's own size; a tick that changes digits alone resizes nothing where the digits are of one
// width.
TEST_F(ClockWindowTest, TheLabelIsResizedOnlyWhenItsTextsWidthChanged) {
  class ResizeCount : public QObject {
  public:
    int count = 0;

  protected:
    bool eventFilter(QObject *, QEvent *event) override {
      count += event->type() == QEvent::Resize;
      return false;
    }
  };
  start();
  QLabel *label = child<QLabel>(window_, "timeLabel");
  ResizeCount resizes;
  label->installEventFilter(&resizes);
  for (const char *family : {"DejaVu Sans", "DejaVu Serif", "No Such Family 7"}) {
    for (const char *format : {"h:mm:ss am/pm", "hh:mm:ss"}) {
      SCOPED_TRACE(std::string(family) + ", " + format);
      settings().change([&](SettingValues &v) {
        v.fontName = family;
        v.fontSize = 15;
        v.timeFormat = format;
      });
      QDateTime moment(QDate(2025, 3, 5), QTime(23, 59, 50));
      QSize shown;
      for (int second = 0; second < 20; ++second, moment = moment.addSecs(1)) {
        time_->set(moment);
        resizes.count = 0;
        program_->tick();
        EXPECT_EQ(label->size(), label->sizeHint()) << label->text().toStdString();
        if (second > 0 && label->size() == shown && QFontInfo(label->font()).family() == "DejaVu Sans") {
          EXPECT_EQ(resizes.count, 0) << label->text().toStdString();
        }
        shown = label->size();
      }
    }
  }
}

TEST_F(ClockWindowTest, WindowFollowsTheLabelAndKeepsItsCorner) {
  start();
  window_->show();
  window_->move(40, 50);
  window_->fullRepaint();
  settings().change([&](SettingValues &v) { v.timeFormat = "hh:mm"; });
  program_->tick();
  const QSize narrow = child<QLabel>(window_, "timeLabel")->size();
  EXPECT_EQ(window_->size(), narrow);
  settings().change([&](SettingValues &v) { v.timeFormat = "hh:mm:ss am/pm"; });
  program_->tick();
  EXPECT_GT(child<QLabel>(window_, "timeLabel")->width(), narrow.width());
  EXPECT_EQ(window_->size(), child<QLabel>(window_, "timeLabel")->size());
  EXPECT_EQ(window_->pos(), QPoint(40, 50));
  QFont big = child<QLabel>(window_, "timeLabel")->font();
  big.setPointSize(40);
  child<QLabel>(window_, "timeLabel")->setFont(big);
  child<QLabel>(window_, "timeLabel")->adjustSize();
  EXPECT_EQ(window_->size(), child<QLabel>(window_, "timeLabel")->size());
  EXPECT_GT(window_->height(), narrow.height());
}

TEST_F(ClockWindowTest, DigitalShapeCutsTheOuterPixelFrame) {
  start();
  child<QLabel>(window_, "timeLabel")->resize(80, 22);
  window_->fullRepaint();
  EXPECT_EQ(window_->size(), QSize(80, 22));
  EXPECT_EQ(window_->mask(), QRegion(1, 1, 78, 20));
}

TEST_F(ClockWindowTest, DragMovesTheWindowWithThePointer) {
  start();
  window_->show();
  window_->move(100, 100);
  QWidget *label = child<QLabel>(window_, "timeLabel");
  sendMouse(label, QEvent::MouseButtonPress, Qt::LeftButton, {10, 5}, Qt::LeftButton);
  sendMouse(label, QEvent::MouseMove, Qt::NoButton, {30, 15}, Qt::LeftButton);
  EXPECT_EQ(window_->pos(), QPoint(120, 110));
  // Off the screen is allowed.
  sendMouse(label, QEvent::MouseMove, Qt::NoButton, {-500, -500}, Qt::LeftButton);
  EXPECT_EQ(window_->pos(), QPoint(120 - 510, 110 - 505));
  sendMouse(label, QEvent::MouseButtonRelease, Qt::LeftButton, {0, 0}, Qt::NoButton);
  const QPoint released = window_->pos();
  sendMouse(label, QEvent::MouseMove, Qt::NoButton, {50, 50}, Qt::LeftButton);
  EXPECT_EQ(window_->pos(), released) << "a move after the release must not drag";
}

TEST_F(ClockWindowTest, AnotherButtonEndsTheDrag) {
  start();
  window_->show();
  window_->move(100, 100);
  QWidget *label = child<QLabel>(window_, "timeLabel");
  sendMouse(label, QEvent::MouseButtonPress, Qt::LeftButton, {10, 5}, Qt::LeftButton);
  sendMouse(label, QEvent::MouseButtonPress, Qt::RightButton, {10, 5}, Qt::LeftButton | Qt::RightButton);
  sendMouse(label, QEvent::MouseMove, Qt::NoButton, {40, 40}, Qt::LeftButton);
  EXPECT_EQ(window_->pos(), QPoint(100, 100));
}

TEST_F(ClockWindowTest, DateHintIsRenderedAgainOnTheFirstTickOfANewDay) {
  at(23, 59, 59, 999, QDate(2025, 3, 5));
  start();
  EXPECT_EQ(window_->toolTip(), "Wednesday 5 March 2025");
  program_->tick();
  EXPECT_EQ(window_->toolTip(), "Wednesday 5 March 2025");
  // The tick for 00:00:00 came late: the hint still changes on the first tick of the new day.
  at(0, 0, 1, 200, QDate(2025, 3, 6));
  program_->tick();
  EXPECT_EQ(window_->toolTip(), "Thursday 6 March 2025");
}

TEST_F(ClockWindowTest, DateHintFollowsTheDayWithAnyTimeSeparator) {
  program_->localeFormat().timeSeparator = '.';
  at(23, 59, 59, 0, QDate(2025, 3, 5));
  start();
  at(0, 0, 0, 10, QDate(2025, 3, 6));
  program_->tick();
  EXPECT_EQ(window_->toolTip(), "Thursday 6 March 2025");
  EXPECT_EQ(child<QLabel>(window_, "timeLabel")->text(), "00.00.00");
}

TEST_F(ClockWindowTest, AnErrorInATickIsReportedAndTheNextTickRuns) {
  start();
  settings().change([&](SettingValues &v) { v.timeFormat = "day"; });
  program_->tick();
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_EQ(errors_.front(), "Illegal character in format string");
  EXPECT_TRUE(child<QTimer>(program_, "tickTimer")->isActive()) << "the next tick must be armed";
  settings().change([&](SettingValues &v) { v.timeFormat = "hh:mm:ss"; });
  at(10, 11, 12);
  program_->tick();
  EXPECT_EQ(child<QLabel>(window_, "timeLabel")->text(), "10:11:12");
  EXPECT_EQ(errors_.size(), 1);
}

TEST_F(ClockWindowTest, TheTickGoesOnWhileAModalWindowOpenedFromATickIsOpen) {
  showAndStart();
  time_->runFrom(QDateTime(QDate(2025, 3, 5), QTime(8, 0, 0, 0)));
  QStringList seen;
  setErrorReportHandler([&](const QString &) {
    // A modal window opened from inside the tick, kept open for a while.
    QDialog dialog(window_);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (seen.isEmpty() || seen.back() != child<QLabel>(window_, "timeLabel")->text())
        seen << child<QLabel>(window_, "timeLabel")->text();
    });
    watch.start(50);
    settings().change([&](SettingValues &v) { v.timeFormat = "hh:mm:ss"; });
    QTimer::singleShot(3300, &dialog, &QDialog::accept);
    dialog.exec();
  });
  settings().change(
      [&](SettingValues &v) { v.timeFormat = "day"; });  // makes the next tick fail and open the report
  QTRY_VERIFY_WITH_TIMEOUT(seen.size() >= 4, 5000);
  // While the window was open the text went on second by second, none skipped or shown twice.
  // (The first text seen is the one the failing tick left.)
  for (qsizetype i = 2; i < seen.size(); ++i)
    EXPECT_EQ(QTime::fromString(seen[i], "hh:mm:ss"), QTime::fromString(seen[i - 1], "hh:mm:ss").addSecs(1))
        << seen.join(' ').toStdString();
}

TEST_F(ClockWindowTest, DoubleClickOnTheTimeClosesAndSaves) {
  showAndStart();
  window_->move(33, 44);
  QTest::mouseDClick(child<QLabel>(window_, "timeLabel"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_FALSE(window_->isVisible());
  EXPECT_TRUE(QFile::exists(configPath())) << configPath().toStdString();
}

TEST_F(ClockWindowTest, ClosingBeforeTheSettingsAreLoadedSavesNothing) {
  window_->close();
  EXPECT_FALSE(QFile::exists(configPath()));
}

TEST_F(ClockWindowTest, DoubleClickOnTheDialDoesNothing) {
  showAndStart();
  child<QAction>(window_->menu(), "analogOnAction")->trigger();
  QTest::mouseDClick(child<FacePicture>(window_, "dial"), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
  EXPECT_TRUE(window_->isVisible());
}

TEST(ErrorReportBox, ShowsTheMessageWithBothInstructionsAndOkGoesOn) {
  EXPECT_EQ(errorReportText("Illegal character in format string"),
            "Illegal character in format string.\n\nPress OK to ignore and risk data "
            "corruption.\nPress Cancel to kill the program.");
  EXPECT_EQ(errorReportText("Done."),
            "Done.\n\nPress OK to ignore and risk data corruption.\n"
            "Press Cancel to kill the program.");
  QString title, text;
  int nested = 0;
  QTimer::singleShot(0, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    // A second error while the report is open is not stacked.
    reportError("again");
    const auto all = QApplication::topLevelWidgets();
    nested = static_cast<int>(std::count_if(all.begin(), all.end(), [](QWidget *w) {
      return qobject_cast<QMessageBox *>(w) != nullptr && w->isVisible();
    }));
    box->button(QMessageBox::Ok)->click();
  });
  reportError("Boom");
  EXPECT_EQ(title, "Pendrel");
  EXPECT_EQ(text, errorReportText("Boom"));
  EXPECT_EQ(nested, 1);
}

// An error met in an event handler while the event loop runs is reported once that handler has
// returned: its box, a modal window with an event loop of its own, never opens inside a paint or a
// mouse handler.
TEST(ErrorReportBox, OpensFromTheEventLoopAfterTheHandler) {
  bool boxDuringHandler = true;
  QString text;
  QEventLoop loop;
  QTimer::singleShot(0, [&] {
    guarded([] { throw std::runtime_error("Boom in a handler"); });
    boxDuringHandler = QApplication::activeModalWidget() != nullptr;
    QTimer::singleShot(0, [&] {
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        text = box->text();
        box->button(QMessageBox::Ok)->click();
      }
      loop.quit();
    });
  });
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);  // a safety net only
  loop.exec();
  EXPECT_FALSE(boxDuringHandler);
  EXPECT_EQ(text, errorReportText("Boom in a handler"));
}

// A screen reader reads the current time from the time text, or in analog mode from the dial,
// and the date as the clock window's description.
TEST_F(ClockWindowTest, ExposesTheTimeAndTheDateToScreenReaders) {
  start();
  QAccessibleInterface *clock = QAccessible::queryAccessibleInterface(window_);
  ASSERT_NE(clock, nullptr);
  for (const bool analog : {false, true}) {
    SCOPED_TRACE(analog);
    settings().change([&](SettingValues &v) { v.analogOn = analog; });
    at(21, 45, 30);
    program_->tick();
    QWidget *shown = analog ? static_cast<QWidget *>(child<FacePicture>(window_, "dial"))
                            : child<QLabel>(window_, "timeLabel");
    QAccessibleInterface *time = QAccessible::queryAccessibleInterface(shown);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->text(QAccessible::Name), "21:45:30");
    EXPECT_EQ(clock->text(QAccessible::Description), "Wednesday 5 March 2025");
  }
  // The window says what it is, whatever its caption.
  EXPECT_EQ(window_->windowTitle(), "frmPendrel");
  EXPECT_EQ(clock->text(QAccessible::Name), "Pendrel clock");
}

// The desktop's regional settings change: Qt tells the clock, and the program reads the locale
// data again, so the next tick shows the time by them.
TEST_F(ClockWindowTest, ReadsTheLocaleDataAgainWhenTheDesktopsChange) {
  start();
  program_->localeFormat().timeSeparator = '-';
  QEvent change(QEvent::LocaleChange);
  QApplication::sendEvent(window_, &change);
  EXPECT_EQ(program_->localeFormat().timeSeparator, systemLocaleFormat().timeSeparator);
  EXPECT_NE(program_->localeFormat().timeSeparator, '-');
  program_->tick();
  EXPECT_EQ(child<QLabel>(window_, "timeLabel")->text().count(u'-'), 0);
}
