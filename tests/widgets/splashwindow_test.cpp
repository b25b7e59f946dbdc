/*
 * Checks the splash window alone (look, texts, countdown, keys) and within the program's start-up,
 * where it comes before the settings and the tick. step() fires the countdown timer's signal by
 * hand, so ten steps need no ten seconds. A modal splash blocks its caller, so the checks and
 * steps that belong inside its event loop are queued with a zero timer and run once that loop
 * turns. StartUpTest first writes a settings file; its SplashDriver has to be attached before the
 * start-up runs, or the showing goes unnoticed and nothing steps the splash.
 */
#include "ClockFixture.h"
#include "Controls.h"
#include "ShowCounter.h"

#include "app/program/ClockProgram.h"
#include "core/settings/CommandLine.h"
#include "ui/clock/Artwork.h"
#include "ui/info/AboutWindow.h"
#include "ui/info/SplashWindow.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>

#include <chrono>
#include <thread>

using namespace pendrel;
using pendrel::test::child;
using pendrel::test::ClockFixture;
using pendrel::test::ShowCounter;

namespace {

// One step of the countdown, as the splash's own timer gives it.
void step(SplashWindow &splash) {
  // The signal is private to QTimer, so it is invoked by name through the meta-object. The timer
  // lives in this thread, so the connected code has run by the time this returns, and the timer's
  // own schedule is not touched.
  QMetaObject::invokeMethod(child<QTimer>(splash, "countdownTimer"), "timeout");
}

// The lines a label shows: its text laid out in its font and width, as shownText() gives them.
QStringList shownLines(const QLabel *label) {
  // Laid out with the word joiners and no-break spaces still in place, since they decide where a
  // line may break; they are cleaned from the result only afterwards.
  QTextLayout layout(label->text(), label->font());
  QTextOption option(Qt::AlignHCenter);
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // A line has no extent until its width is set, so this must come before textStart() and
    // textLength() are read. createLine() gives an invalid line once the text is used up, which
    // ends the loop.
    line.setLineWidth(label->width());
    // The positions count characters of the uncleaned text, so the piece is cut from label->text()
    // itself. Trimming drops the space left at a line break.
    QString text = label->text().mid(line.textStart(), line.textLength()).trimmed();
    text.remove(QChar(0x2060));
    lines << text.replace(QChar(QChar::Nbsp), QLatin1Char(' '));
  }
  layout.endLayout();
  return lines;
}

// The text a label shows: invisible word joiners left out, a no-break space is a space.
QString shownText(const QLabel *label) {
  QString text = label->text();
  text.remove(QChar(0x2060));
  text.replace(QChar(QChar::Nbsp), QLatin1Char(' '));
  return text;
}

TEST(SplashWindow, IsAFramelessYellowWindowAboveAllOthers) {
  SplashWindow splash;
  EXPECT_EQ(splash.windowTitle(), "Splash");
  EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(splash.size(), QSize(195, 184));
  // Equal minimum and maximum sizes mean that the window cannot be resized.
  EXPECT_EQ(splash.minimumSize(), splash.maximumSize());
  // A point near the corner, clear of the child widgets, which start at x = 16, so it shows the
  // window's own background.
  EXPECT_EQ(splash.grab().toImage().pixelColor(3, 3), QColor(255, 255, 0));
  splash.show();
  EXPECT_EQ(splash.geometry().center(), QGuiApplication::primaryScreen()->geometry().center());
  splash.hide();
}

// The three labels share one column and size and differ in their top: 16, 56 and 96, so 32 px of
// label and 8 px of gap each time.
TEST(SplashWindow, ShowsItsThreeTextsInBlueWithinTheirLabels) {
  SplashWindow splash;
  const struct {
    QLabel *label;
    int top;
    QString text;
  } labels[] = {
      {child<QLabel>(splash, "greetingLabel"), 16, {}},
      {child<QLabel>(splash, "menuHintLabel"), 56,
       "Right-click on the clock for options and to close the clock."},
      {child<QLabel>(splash, "resetHintLabel"), 96, "To reset the clock use the switch [-,\\,/, ]reset."},
  };
  for (const auto &l : labels) {
    // An empty expected text stands for "not compared word for word"; the greeting is checked for
    // the names it contains after the loop.
    if (!l.text.isEmpty()) {
      EXPECT_EQ(shownText(l.label), l.text);
    }
    EXPECT_EQ(l.label->geometry(), QRect(16, l.top, 168, 32));
    EXPECT_TRUE(l.label->wordWrap());
    EXPECT_EQ(l.label->alignment(), Qt::AlignCenter);
    EXPECT_EQ(l.label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // Each text takes at most two lines, and they fit the label's height.
    const QStringList lines = shownLines(l.label);
    EXPECT_LE(lines.size(), 2) << lines.join('|').toStdString();
    // Two lines fit in the 32 px only if the font's line spacing is at most 16 px.
    EXPECT_LE(lines.size() * QFontMetrics(l.label->font()).lineSpacing(), l.label->height());
  }
  // The greeting names the program and its maker.
  EXPECT_TRUE(child<QLabel>(splash, "greetingLabel")->text().contains("Pendrel"));
  EXPECT_TRUE(child<QLabel>(splash, "greetingLabel")->text().contains("Corvamet"));
  // The four switch characters stay together on one line.
  EXPECT_EQ(shownLines(child<QLabel>(splash, "resetHintLabel")).join('|'),
            "To reset the clock use the switch|[-,\\,/, ]reset.");
}

TEST(SplashWindow, ShowsTheScreenWithTheSpannerAndAFullBar) {
  SplashWindow splash;
  EXPECT_EQ(child<QLabel>(splash, "pictureLabel")->geometry(), QRect(16, 136, 27, 37));
  const QImage picture = child<QLabel>(splash, "pictureLabel")->pixmap().toImage();
  // Images of different formats never compare equal, so the expected picture is first brought to
  // the format the pixmap gave.
  EXPECT_EQ(picture, splashPicture().convertToFormat(picture.format()));
  const QImage art = splashPicture();
  // Stops the test on a wrong size, since the pixel reads below would fall outside a smaller
  // picture.
  ASSERT_EQ(art.size(), QSize(27, 37));
  EXPECT_EQ(art.pixelColor(5, 6), QColor(0, 255, 255)) << "cyan screen";
  EXPECT_EQ(art.pixelColor(22, 19), QColor(0, 255, 255));
  EXPECT_EQ(art.pixelColor(13, 12), QColor(255, 255, 255)) << "white spanner";
  // Grey is tested as three equal channels, and more than 100 rules out black and very dark
  // shades, without fixing one exact tone.
  const QColor stand = art.pixelColor(13, 27);
  EXPECT_TRUE(stand.red() == stand.green() && stand.green() == stand.blue() && stand.red() > 100)
      << "grey stand: " << stand.name().toStdString();
  EXPECT_EQ(art.pixelColor(1, 30).alpha(), 0) << "transparent around the stand";

  QProgressBar *bar = child<QProgressBar>(splash, "bar");
  EXPECT_EQ(bar->geometry(), QRect(48, 152, 136, 10));
  EXPECT_EQ(bar->orientation(), Qt::Horizontal);
  EXPECT_EQ(bar->minimum(), 0);
  // The range matches the countdown: ten steps of 15 take the full bar from 150 to 0.
  EXPECT_EQ(bar->maximum(), 150);
  EXPECT_EQ(bar->value(), 150);
}

TEST(SplashWindow, CountsDownInTenStepsOf15AndClosesItselfAtTheTenth) {
  SplashWindow splash;
  EXPECT_EQ(child<QTimer>(splash, "countdownTimer")->interval(), 1000);
  EXPECT_TRUE(child<QTimer>(splash, "countdownTimer")->isActive()) << "counting from its creation";
  QList<int> values;
  QList<bool> visible;
  bool modal = false;
  // Fires only once exec() below runs its event loop, when the splash is shown and modal. The ten
  // steps run in one go, and exec() cannot return before this lambda ends, so the state after the
  // closing step is recorded too.
  QTimer::singleShot(0, [&] {
    modal = QApplication::activeModalWidget() == &splash;
    for (int i = 0; i < 10; ++i) {
      step(splash);
      values << child<QProgressBar>(splash, "bar")->value();
      visible << splash.isVisible();
    }
  });
  // A reject gives the result Rejected, so the check for Accepted below tells the two ways of
  // closing apart.
  QTimer::singleShot(5000, &splash, &QDialog::reject);  // a safety net only
  splash.exec();                                        // returns when the splash closes itself
  EXPECT_TRUE(modal);
  // After step n the bar stands at 150 - 15 * n: 135 after the first, 15 after the ninth and 0
  // after the tenth, the step that also hides the splash.
  EXPECT_EQ(values, QList<int>({135, 120, 105, 90, 75, 60, 45, 30, 15, 0}));
  EXPECT_EQ(visible, QList<bool>({true, true, true, true, true, true, true, true, true, false}));
  EXPECT_EQ(splash.result(), QDialog::Accepted) << "closed by the tenth step, not by the net";
  EXPECT_FALSE(child<QTimer>(splash, "countdownTimer")->isActive());
}

TEST(SplashWindow, CountsFromItsCreationNotFromItsShowing) {
  SplashWindow splash;
  QTimer *countdown = child<QTimer>(splash, "countdownTimer");
  // Some of the first step has passed (no event is handled meanwhile, so the step cannot come).
  QElapsedTimer waited;
  waited.start();
  // Sleeping runs no event loop, yet remainingTime() keeps falling with the clock. The 20 seconds
  // bound the wait if it does not.
  while (countdown->remainingTime() > 750 && waited.elapsed() < 20000)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const int remainingBefore = countdown->remainingTime();
  ASSERT_LE(remainingBefore, 750);
  splash.show();
  // Needed beside the next check: a stopped timer reports -1 as its remaining time, which would
  // pass as "not restarted".
  EXPECT_TRUE(countdown->isActive());
  // A restart would put the remaining time back near 1000 ms, well above the 750 or less measured
  // before showing.
  EXPECT_LE(countdown->remainingTime(), remainingBefore) << "showing restarted the count";
  splash.hide();
}

TEST(SplashWindow, ShownAfterItsCountRanOutItClosesAtTheNextStep) {
  SplashWindow splash;
  // The count runs out while the splash is still hidden, so there is no window to close at the
  // tenth step.
  for (int i = 0; i < 10; ++i)
    step(splash);
  ASSERT_FALSE(child<QTimer>(splash, "countdownTimer")->isActive());
  splash.show();
  // Showing sets the stopped timer going again; otherwise no step would come to close the splash.
  EXPECT_TRUE(child<QTimer>(splash, "countdownTimer")->isActive());
  step(splash);
  EXPECT_FALSE(splash.isVisible());
  EXPECT_EQ(child<QProgressBar>(splash, "bar")->value(), 0);
}

// A plain QDialog closes on Escape, so staying visible after these keys is behaviour of the
// splash's own.
TEST(SplashWindow, TakesNoKeys) {
  SplashWindow splash;
  splash.show();
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space})
    QTest::keyClick(&splash, key);
  EXPECT_TRUE(splash.isVisible());
  splash.hide();
}

// The program's start-up with its splash.
class StartUpTest : public ClockFixture {
protected:
  void SetUp() override {
    ClockFixture::SetUp();
    // A settings file whose values differ from the code defaults.
    QDir().mkpath(QFileInfo(configPath()).path());
    // The file is closed, and its text flushed to disk, when this local goes out of scope at the
    // end of SetUp(), before a test makes its program.
    QFile file(configPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[CLOCK]\r\nPosition-X=70\r\nPosition-Y=80\r\n[FORMAT]\r\nDate=dd/mm\r\n");
  }

  // What the start-up looked like while the splash was on show.
  struct DuringSplash {
    // The defaults are the opposite of what the tests expect, so a callback that never ran makes
    // them fail instead of passing unnoticed.
    bool clockVisible = true;
    bool splashVisible = false;
    bool splashModal = false;
    bool ticking = true;
    bool settingsLoaded = true;
  };

  // Makes the program with its splash and drives the splash's countdown (ten steps) as soon as it
  // shows, noting what the start-up looks like then; counts its showings.
  class SplashDriver : public QObject {
  public:
    // Keeps references only: the program and the record must outlive the driver, which is why the
    // tests declare the record first.
    SplashDriver(ClockProgram &program, DuringSplash &seen) : program_(program), seen_(seen) {
      program.windows().splash().installEventFilter(this);
    }
    int shows = 0;

  protected:
    bool eventFilter(QObject *, QEvent *event) override {
      if (event->type() != QEvent::Show)
        return false;
      ++shows;
      SplashWindow &splash = program_.windows().splash();
      // The filter sees the Show event before the splash itself does, so looking and stepping wait
      // until the event loop turns. With the driver as context, the call is dropped if the driver
      // is gone.
      QTimer::singleShot(0, this, [this, &splash] {
        // Filled by position, so the values must stay in the order of DuringSplash's fields.
        seen_ = {program_.clock().isVisible(), splash.isVisible(),
                 QApplication::activeModalWidget() == &splash, program_.ticking(),
                 program_.settingsFile().loaded()};
        for (int i = 0; i < 10; ++i)
          step(splash);
      });
      QTimer::singleShot(5000, &splash, &QDialog::reject);  // a safety net only
      // Lets the event go on to the splash; true would swallow it.
      return false;
    }

  private:
    ClockProgram &program_;
    DuringSplash &seen_;
  };
};

TEST_F(StartUpTest, TheSplashComesFirstWithTheClockHiddenThenTheSettingsAndTheTick) {
  makeProgram({}, true);
  DuringSplash seen;
  SplashDriver driver(*program_, seen);
  SplashWindow &splash = program_->windows().splash();
  // As the program starts: the start-up before the first showing.
  program_->startUp();
  EXPECT_EQ(driver.shows, 1);
  EXPECT_FALSE(seen.clockVisible);
  EXPECT_TRUE(seen.splashVisible);
  EXPECT_TRUE(seen.splashModal);
  EXPECT_FALSE(seen.ticking) << "no tick before the settings are loaded";
  EXPECT_FALSE(seen.settingsLoaded);
  EXPECT_FALSE(splash.isVisible());
  EXPECT_EQ(splash.result(), QDialog::Accepted);
  // After the splash: the values of the file, not the code defaults, and the tick.
  EXPECT_TRUE(settingsFile().loaded());
  // 70 and 80 are Position-X and Position-Y of the file written in SetUp().
  EXPECT_EQ(window_->pos(), QPoint(70, 80));
  EXPECT_EQ(settings()->dateFormat, "dd/mm");
  EXPECT_TRUE(program_->ticking());
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();

  // Later activations show no splash again.
  window_->show();
  window_->activateWindow();
  QTRY_VERIFY(window_->isActiveWindow());
  EXPECT_EQ(driver.shows, 1);
}

// Here the clock is on screen first, so the start-up has to hide it for the splash and bring it
// back at the place the file gives.
TEST_F(StartUpTest, AClockShownBeforeTheStartUpIsHiddenDuringTheSplashAndShownAgain) {
  makeProgram({}, true);
  DuringSplash seen;
  SplashDriver driver(*program_, seen);
  showAndStart();  // the start-up runs from the first showing
  EXPECT_EQ(driver.shows, 1);
  EXPECT_FALSE(seen.clockVisible);
  EXPECT_TRUE(seen.splashVisible);
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(window_->pos(), QPoint(70, 80));
}

TEST_F(StartUpTest, OpeningAboutLaterShowsNoSplashAndChangesNothing) {
  makeProgram({}, true);
  DuringSplash seen;
  SplashDriver driver(*program_, seen);
  AboutWindow &about = program_->windows().about();
  showAndStart();
  ASSERT_EQ(driver.shows, 1);
  const QPoint place = window_->pos();
  // A copy, so that a later change of the settings cannot change the value compared with.
  const std::string dateFormat = settings()->dateFormat;
  bool aboutWasModal = false;
  // Queued before the action is triggered, because About's modal loop blocks trigger() until the
  // window is closed.
  QTimer::singleShot(0, [&] {
    aboutWasModal = QApplication::activeModalWidget() == &about;
    QTest::mouseClick(child<QAbstractButton>(about, "closeLabel"), Qt::LeftButton);
  });
  QTimer::singleShot(5000, &about, &QDialog::reject);  // a safety net only
  // A disabled action ignores trigger(), so the test stops here rather than go on with no About
  // window open.
  ASSERT_TRUE(child<QAction>(window_->menu(), "aboutAction")->isEnabled());
  child<QAction>(window_->menu(), "aboutAction")->trigger();
  EXPECT_TRUE(aboutWasModal);
  EXPECT_FALSE(about.isVisible());
  window_->activateWindow();
  QTRY_VERIFY(window_->isActiveWindow());
  EXPECT_EQ(driver.shows, 1);
  EXPECT_EQ(window_->pos(), place);
  EXPECT_EQ(settings()->dateFormat, dateFormat);
}

TEST_F(StartUpTest, WithNoSplashTheSplashIsNeverShownAndDoesNotCount) {
  for (const auto &args :
       {std::vector<const char *>{"-nosplash"}, std::vector<const char *>{"-local", "-nosplash"},
        std::vector<const char *>{"-nosplash", "-local"}}) {
    makeProgram(args, true);
    // Attached before the start-up, so that a showing during it would be counted.
    ShowCounter shows(&program_->windows().splash());
    program_->startUp();
    EXPECT_TRUE(program_->ticking());
    EXPECT_TRUE(settingsFile().loaded());
    // A splash that is never shown has no count to run: it would only wake the program.
    EXPECT_FALSE(child<QTimer>(program_->windows().splash(), "countdownTimer")->isActive());
    EXPECT_EQ(shows.count, 0);
  }
}

// The word without its dash, or with two, does not act as the switch. The timer is checked without
// calling startUp(): making the program is enough to start the count.
TEST_F(StartUpTest, WithoutNoSplashTheSplashCountsFromItsCreation) {
  for (const auto &args : {std::vector<const char *>{}, std::vector<const char *>{"-local"},
                           std::vector<const char *>{"nosplash", "--nosplash"}}) {
    makeProgram(args, true);
    EXPECT_TRUE(child<QTimer>(program_->windows().splash(), "countdownTimer")->isActive());
  }
}

}  // namespace
