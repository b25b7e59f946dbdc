#include "ClockFixture.h"

#include "clock/FacePicture.h"
#include "format/DateTimeFormat.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

using namespace pendrel;
using pendrel::testing_support::ClockFixture;

namespace {

void SendMouse(QWidget *target, QEvent::Type type, Qt::MouseButton button, QPoint local,
               Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, held,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

}  // namespace

using ClockWindow = ClockFixture;

TEST_F(ClockWindow, ShowsZeroesUntilTheFirstTick) {
  EXPECT_EQ(window_->lblTijd->text(), "00:00:00");
  EXPECT_FALSE(window_->tickEnabled());
  EXPECT_EQ(window_->windowTitle(), "frmPendrel");
  EXPECT_TRUE(window_->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_NEAR(window_->windowOpacity(), 191 / 255.0, 1e-3);
}

TEST_F(ClockWindow, TickRendersTheTimeFormat) {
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
    ClockSettings.TimeFormat = c.format;
    time_->set(QDateTime(QDate(2025, 3, 5), c.time));
    window_->tmrTijdTimer();
    EXPECT_EQ(window_->lblTijd->text(), c.text) << c.format;
  }
}

TEST_F(ClockWindow, WindowFollowsTheLabelAndKeepsItsCorner) {
  start();
  window_->show();
  window_->move(40, 50);
  window_->FullRepaint();
  ClockSettings.TimeFormat = "hh:mm";
  window_->tmrTijdTimer();
  const QSize narrow = window_->lblTijd->size();
  EXPECT_EQ(window_->size(), narrow);
  ClockSettings.TimeFormat = "hh:mm:ss am/pm";
  window_->tmrTijdTimer();
  EXPECT_GT(window_->lblTijd->width(), narrow.width());
  EXPECT_EQ(window_->size(), window_->lblTijd->size());
  EXPECT_EQ(window_->pos(), QPoint(40, 50));
  QFont big = window_->lblTijd->font();
  big.setPointSize(40);
  window_->lblTijd->setFont(big);
  window_->lblTijd->adjustSize();
  EXPECT_EQ(window_->size(), window_->lblTijd->size());
  EXPECT_GT(window_->height(), narrow.height());
}

TEST_F(ClockWindow, DigitalShapeCutsTheOuterPixelFrame) {
  start();
  window_->lblTijd->resize(80, 22);
  window_->FullRepaint();
  EXPECT_EQ(window_->size(), QSize(80, 22));
  EXPECT_EQ(window_->mask(), QRegion(1, 1, 78, 20));
}

TEST_F(ClockWindow, DragMovesTheWindowWithThePointer) {
  start();
  window_->show();
  window_->move(100, 100);
  QWidget *label = window_->lblTijd;
  SendMouse(label, QEvent::MouseButtonPress, Qt::LeftButton, {10, 5}, Qt::LeftButton);
  SendMouse(label, QEvent::MouseMove, Qt::NoButton, {30, 15}, Qt::LeftButton);
  EXPECT_EQ(window_->pos(), QPoint(120, 110));
  // Off the screen is allowed.
  SendMouse(label, QEvent::MouseMove, Qt::NoButton, {-500, -500}, Qt::LeftButton);
  EXPECT_EQ(window_->pos(), QPoint(120 - 510, 110 - 505));
  SendMouse(label, QEvent::MouseButtonRelease, Qt::LeftButton, {0, 0}, Qt::NoButton);
  const QPoint released = window_->pos();
  SendMouse(label, QEvent::MouseMove, Qt::NoButton, {50, 50}, Qt::LeftButton);
  EXPECT_EQ(window_->pos(), released) << "a move after the release must not drag";
}

TEST_F(ClockWindow, AnotherButtonEndsTheDrag) {
  start();
  window_->show();
  window_->move(100, 100);
  QWidget *label = window_->lblTijd;
  SendMouse(label, QEvent::MouseButtonPress, Qt::LeftButton, {10, 5}, Qt::LeftButton);
  SendMouse(label, QEvent::MouseButtonPress, Qt::RightButton, {10, 5},
            Qt::LeftButton | Qt::RightButton);
  SendMouse(label, QEvent::MouseMove, Qt::NoButton, {40, 40}, Qt::LeftButton);
  EXPECT_EQ(window_->pos(), QPoint(100, 100));
}

TEST_F(ClockWindow, DateHintIsRenderedAgainOnTheFirstTickOfANewDay) {
  at(23, 59, 59, 999, QDate(2025, 3, 5));
  start();
  EXPECT_EQ(window_->toolTip(), "Wednesday 5 March 2025");
  window_->tmrTijdTimer();
  EXPECT_EQ(window_->toolTip(), "Wednesday 5 March 2025");
  // The tick for 00:00:00 came late: the hint still changes on the first tick of the new day.
  at(0, 0, 1, 200, QDate(2025, 3, 6));
  window_->tmrTijdTimer();
  EXPECT_EQ(window_->toolTip(), "Thursday 6 March 2025");
}

TEST_F(ClockWindow, DateHintFollowsTheDayWithAnyTimeSeparator) {
  const char saved = LocaleFormat.TimeSep;
  LocaleFormat.TimeSep = '.';
  at(23, 59, 59, 0, QDate(2025, 3, 5));
  start();
  at(0, 0, 0, 10, QDate(2025, 3, 6));
  window_->tmrTijdTimer();
  LocaleFormat.TimeSep = saved;
  EXPECT_EQ(window_->toolTip(), "Thursday 6 March 2025");
  EXPECT_EQ(window_->lblTijd->text(), "00.00.00");
}

TEST_F(ClockWindow, AnErrorInATickIsReportedAndTheNextTickRuns) {
  start();
  ClockSettings.TimeFormat = "day";
  window_->tmrTijdTimer();
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_EQ(errors_.front(), "Illegal character in format string");
  EXPECT_TRUE(window_->tmrTijd->isActive()) << "the next tick must be armed";
  ClockSettings.TimeFormat = "hh:mm:ss";
  at(10, 11, 12);
  window_->tmrTijdTimer();
  EXPECT_EQ(window_->lblTijd->text(), "10:11:12");
  EXPECT_EQ(errors_.size(), 1);
}

TEST_F(ClockWindow, TheTickGoesOnWhileAModalWindowOpenedFromATickIsOpen) {
  showAndStart();
  time_->runFrom(QDateTime(QDate(2025, 3, 5), QTime(8, 0, 0, 0)));
  QStringList seen;
  SetErrorReportHandler([&](const QString &) {
    // A modal window opened from inside the tick, kept open for a while.
    QDialog dialog(window_.get());
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (seen.isEmpty() || seen.back() != window_->lblTijd->text())
        seen << window_->lblTijd->text();
    });
    watch.start(50);
    ClockSettings.TimeFormat = "hh:mm:ss";
    QTimer::singleShot(3300, &dialog, &QDialog::accept);
    dialog.exec();
  });
  ClockSettings.TimeFormat = "day";  // makes the next tick fail and open the report
  QTRY_VERIFY_WITH_TIMEOUT(seen.size() >= 4, 5000);
  // While the window was open the text went on second by second, none skipped or shown twice.
  // (The first text seen is the one the failing tick left.)
  for (qsizetype i = 2; i < seen.size(); ++i)
    EXPECT_EQ(QTime::fromString(seen[i], "hh:mm:ss"),
              QTime::fromString(seen[i - 1], "hh:mm:ss").addSecs(1))
        << seen.join(' ').toStdString();
}

TEST_F(ClockWindow, DoubleClickOnTheTimeClosesAndSaves) {
  showAndStart();
  window_->move(33, 44);
  QTest::mouseDClick(window_->lblTijd, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_FALSE(window_->isVisible());
  EXPECT_TRUE(QFile::exists(configPath())) << configPath().toStdString();
}

TEST_F(ClockWindow, ClosingBeforeTheSettingsAreLoadedSavesNothing) {
  window_->close();
  EXPECT_FALSE(QFile::exists(configPath()));
}

TEST_F(ClockWindow, DoubleClickOnTheDialDoesNothing) {
  showAndStart();
  window_->popAnalogOn->trigger();
  QTest::mouseDClick(window_->imgFace, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
  EXPECT_TRUE(window_->isVisible());
}

TEST(ErrorReportBox, ShowsTheMessageWithBothInstructionsAndOkGoesOn) {
  EXPECT_EQ(ErrorReportText("Illegal character in format string"),
            "Illegal character in format string.\n\nPress OK to ignore and risk data "
            "corruption.\nPress Cancel to kill the program.");
  EXPECT_EQ(ErrorReportText("Done."), "Done.\n\nPress OK to ignore and risk data corruption.\n"
                                      "Press Cancel to kill the program.");
  QString title, text;
  int nested = 0;
  QTimer::singleShot(0, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    // A second error while the report is open is not stacked.
    ReportError("again");
    const auto all = QApplication::topLevelWidgets();
    nested = static_cast<int>(std::count_if(all.begin(), all.end(), [](QWidget *w) {
      return qobject_cast<QMessageBox *>(w) != nullptr && w->isVisible();
    }));
    box->button(QMessageBox::Ok)->click();
  });
  ReportError("Boom");
  EXPECT_EQ(title, "Pendrel");
  EXPECT_EQ(text, ErrorReportText("Boom"));
  EXPECT_EQ(nested, 1);
}
