/*
 * Checks the about window through what a user can see and do: its labels, the switch between Dutch
 * and English, the website address and the ways to close it. The fixture holds one window per test
 * and puts its own functions in place of the URL opener and the error report, so the tests can
 * compare what arrived there. The language timer is stepped by emitting its signal, so no test
 * waits five real seconds. Showing the window starts the timer and the Dutch texts, so a test
 * shows it before it steps or clicks.
 */
#include "ui/info/AboutWindow.h"
#include "Controls.h"
#include "QtPrinters.h"
#include "ui/common/ErrorReport.h"
#include "ui/common/LabelButton.h"
#include "ui/platform/UrlOpener.h"

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace pendrel;
using pendrel::test::child;

namespace {

class AboutWindowTest : public ::testing::Test {
protected:
  // Both functions capture this fixture, so TearDown has to replace them before the fixture is
  // destroyed.
  void SetUp() override {
    setUrlOpener([this](const QUrl &url) {
      opened_ << url.toString();
      return browserWorks_;
    });
    setErrorReportHandler([this](const QString &message) { errors_ << message; });
  }

  // The window is hidden while the handlers are still in place; after that, nothing may keep a
  // pointer to this fixture.
  void TearDown() override {
    about_.hide();
    setUrlOpener({});
    setErrorReportHandler({});
  }

  // The timer's step, as the timer itself gives it.
  void fiveSecondsLater() {
    // Emitting the signal by name works on a stopped timer too, so this check keeps the step
    // honest. A failed ASSERT leaves this helper, not the test that called it.
    ASSERT_TRUE(child<QTimer>(about_, "languageTimer")->isActive());
    // Called on the timer's own thread, so the signal is emitted before this returns and the texts
    // can be compared at once.
    QMetaObject::invokeMethod(child<QTimer>(about_, "languageTimer"), "timeout");
  }

  QStringList texts() const {
    return {child<QLabel>(about_, "titleLabel")->text(), child<QLabel>(about_, "makerLabel")->text(),
            child<QLabel>(about_, "copyrightLabel")->text(),
            child<LabelButton>(about_, "websiteLabel")->text()};
  }

  void clickWebsite() { QTest::mouseClick(child<LabelButton>(about_, "websiteLabel"), Qt::LeftButton); }

  AboutWindow about_;
  QStringList opened_;
  QStringList errors_;
  // The opener's answer: a test sets it to false before the click to play a browser that does not
  // start.
  bool browserWorks_ = true;
};

// The two lists differ in their first and last entries, so a comparison with either one tells the
// languages apart.
const QStringList Dutch = {"Pendrel door", "Corvamet", "\u00a9 2026", "corvamet.nl"};
const QStringList English = {"Pendrel by", "Corvamet", "\u00a9 2026", "corvamet.com"};

TEST_F(AboutWindowTest, IsAYellowFixedWindowWithItsLabelsInPlace) {
  EXPECT_EQ(about_.windowTitle(), "About");
  EXPECT_EQ(about_.size(), QSize(159, 213));
  // Equal least and greatest sizes are what keep the user from resizing the window.
  EXPECT_EQ(about_.minimumSize(), about_.maximumSize());
  EXPECT_TRUE(about_.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(about_.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(about_.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  // The labels start at x 16 and y 16, so the pixel at 3, 3 shows the bare background.
  EXPECT_EQ(about_.grab().toImage().pixelColor(3, 3), QColor(255, 255, 0));

  about_.show();
  const QColor blue(0, 0, 255);
  const struct {
    QWidget *label;
    QRect place;
    int pixelHeight;
    bool bold;
    bool underline;
    QColor color;
  } labels[] = {
      {child<QLabel>(about_, "titleLabel"), {16, 16, 128, 30}, 21, true, false, blue},
      {child<QLabel>(about_, "makerLabel"), {16, 56, 128, 30}, 21, true, false, blue},
      {child<QLabel>(about_, "copyrightLabel"), {16, 96, 128, 30}, 21, true, false, blue},
      {child<LabelButton>(about_, "websiteLabel"), {16, 136, 128, 30}, 21, true, true, blue},
      {child<LabelButton>(about_, "closeLabel"),
       {16, 184, 128, 24},
       16,
       false,
       false,
       QApplication::palette().color(QPalette::Highlight)},
  };
  for (const auto &l : labels) {
    const std::string name = l.label->objectName().toStdString();
    EXPECT_EQ(l.label->geometry(), l.place) << name;
    EXPECT_EQ(l.label->font().pixelSize(), l.pixelHeight) << name;
    EXPECT_EQ(l.label->font().bold(), l.bold) << name;
    EXPECT_EQ(l.label->font().underline(), l.underline) << name;
    EXPECT_EQ(l.label->palette().color(QPalette::WindowText), l.color) << name;
    // The table holds plain QWidget pointers to two kinds of label, so alignment and word wrap are
    // read as properties by name.
    EXPECT_EQ(l.label->property("alignment").value<Qt::Alignment>(), Qt::AlignCenter) << name;
    EXPECT_FALSE(l.label->property("wordWrap").toBool()) << name;
  }
  EXPECT_EQ(child<LabelButton>(about_, "websiteLabel")->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(child<LabelButton>(about_, "closeLabel")->text(), "Close");

  // Every text, in both languages, fits its label on one line.
  for (int i = 0; i < 2; ++i) {
    // The type is spelled out because the pointers in the list are of different classes, from
    // which no common type would be deduced.
    for (QWidget *label : std::initializer_list<QWidget *>{
             child<QLabel>(about_, "titleLabel"), child<QLabel>(about_, "makerLabel"),
             child<QLabel>(about_, "copyrightLabel"), child<LabelButton>(about_, "websiteLabel"),
             child<LabelButton>(about_, "closeLabel")}) {
      // Read anew in both passes, as the switch at the end of the first pass changes the texts.
      const QString text = label->property("text").toString();
      const QFontMetrics metrics(label->font());
      EXPECT_LE(metrics.horizontalAdvance(text), label->width())
          << text.toStdString() << " in " << QFontInfo(label->font()).family().toStdString();
      EXPECT_LE(metrics.height(), label->height()) << text.toStdString();
    }
    // The first pass measures the Dutch texts that show() set, the second the English ones.
    about_.switchLanguage();
  }
}

TEST_F(AboutWindowTest, OpensInTheMiddleOfTheScreen) {
  about_.show();
  // The frame counts too: the window with its title bar is centred, not just its contents.
  EXPECT_EQ(about_.frameGeometry().center(), QGuiApplication::primaryScreen()->geometry().center());
}

TEST_F(AboutWindowTest, StartsInDutchAndSwitchesLanguageEveryFiveSeconds) {
  // No language is chosen until the first showing, which is what picks Dutch.
  EXPECT_EQ(about_.language(), AboutWindow::Language::None);
  EXPECT_FALSE(child<QTimer>(about_, "languageTimer")->isActive()) << "off until shown";
  about_.show();
  EXPECT_EQ(child<QTimer>(about_, "languageTimer")->interval(), 5000);
  EXPECT_TRUE(child<QTimer>(about_, "languageTimer")->isActive());
  EXPECT_EQ(texts(), Dutch);
  // One click per language: the address opened must follow the text shown at that moment.
  clickWebsite();
  fiveSecondsLater();
  EXPECT_EQ(texts(), English);
  clickWebsite();
  fiveSecondsLater();
  EXPECT_EQ(texts(), Dutch);
  clickWebsite();
  EXPECT_EQ(opened_, QStringList({"https://www.corvamet.nl/", "https://www.corvamet.com/",
                                  "https://www.corvamet.nl/"}));
  EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(AboutWindowTest, EveryOpeningStartsInDutchHoweverTheWindowClosed) {
  const struct {
    const char *how;
    std::function<void()> close;
  } closings[] = {
      {"Close", [this] { QTest::mouseClick(child<LabelButton>(about_, "closeLabel"), Qt::LeftButton); }},
      {"close box", [this] { about_.close(); }},
      {"Escape", [this] { QTest::keyClick(&about_, Qt::Key_Escape); }},
  };
  for (const auto &c : closings) {
    about_.show();
    fiveSecondsLater();
    // Without English on show here, the Dutch texts after reopening would prove nothing.
    ASSERT_EQ(texts(), English);
    c.close();
    EXPECT_FALSE(about_.isVisible()) << c.how;
    EXPECT_FALSE(child<QTimer>(about_, "languageTimer")->isActive()) << c.how;
    // Closing leaves the language alone; it is the next showing that goes back to Dutch.
    EXPECT_EQ(about_.language(), AboutWindow::Language::English) << "kept while closed";
    about_.show();
    EXPECT_EQ(texts(), Dutch) << c.how;
    EXPECT_TRUE(child<QTimer>(about_, "languageTimer")->isActive());
    // The window must be hidden before the next round, or its show() would not be a new opening.
    about_.hide();
  }
}

TEST_F(AboutWindowTest, OpensModallyAndCloseEndsTheModalShowing) {
  QStringList seen;
  // Queued beforehand because exec() does not return until the window closes; the function runs
  // inside exec()'s own event loop.
  QTimer::singleShot(0, [&] {
    seen << (QApplication::activeModalWidget() == &about_ ? "modal" : "not modal");
    seen << child<QLabel>(about_, "titleLabel")->text();
    QTest::mouseClick(child<LabelButton>(about_, "closeLabel"), Qt::LeftButton);
  });
  // Bound to the window, so if Close works the pending call is dropped when the window is
  // destroyed.
  QTimer::singleShot(3000, &about_, &QDialog::reject);  // a safety net only
  about_.exec();
  // An ASSERT inside the queued function could not stop the test, so it notes what it saw and the
  // comparison waits until exec() is over.
  EXPECT_EQ(seen, QStringList({"modal", "Pendrel door"}));
}

TEST_F(AboutWindowTest, ComingBackFromAnotherWindowOfTheProgramStartsInDutchAgain) {
  about_.show();
  about_.activateWindow();
  // Activation comes as an event from the window system, so it is waited for rather than expected
  // at once.
  QTRY_VERIFY(about_.isActiveWindow());
  fiveSecondsLater();
  ASSERT_EQ(texts(), English);

  // Another window of the program takes the focus (as the alarm window would) and gives it back.
  QWidget other;
  other.show();
  other.activateWindow();
  QTRY_VERIFY(other.isActiveWindow());
  EXPECT_EQ(texts(), English) << "nothing changes while the other window is active";
  other.hide();
  about_.activateWindow();
  QTRY_VERIFY(about_.isActiveWindow());
  // The window was not hidden in between: becoming active again is enough to restart in Dutch.
  EXPECT_EQ(texts(), Dutch);
  EXPECT_TRUE(child<QTimer>(about_, "languageTimer")->isActive());
}

TEST_F(AboutWindowTest, ABrowserThatCannotStartShowsNothing) {
  browserWorks_ = false;
  about_.show();
  clickWebsite();
  EXPECT_EQ(opened_, QStringList({"https://www.corvamet.nl/"}));
  // The opener was asked once and said no, yet that must not reach the error report.
  EXPECT_TRUE(errors_.isEmpty());
  EXPECT_TRUE(about_.isVisible());
  EXPECT_EQ(texts(), Dutch);
}

TEST_F(AboutWindowTest, ClickingTheOtherLabelsOpensNothing) {
  about_.show();
  for (QLabel *label : {child<QLabel>(about_, "titleLabel"), child<QLabel>(about_, "makerLabel"),
                        child<QLabel>(about_, "copyrightLabel")})
    QTest::mouseClick(label, Qt::LeftButton);
  // A right click on the address is no click either.
  QTest::mouseClick(child<LabelButton>(about_, "websiteLabel"), Qt::RightButton);
  EXPECT_TRUE(opened_.isEmpty());
  EXPECT_TRUE(about_.isVisible());
}

TEST_F(AboutWindowTest, ClosesBoldUnderThePointer) {
  about_.show();
  LabelButton *close = child<LabelButton>(about_, "closeLabel");
  ASSERT_FALSE(close->font().bold());
  const QPointF inside(10, 10);
  // The event wants the same point three ways: in the label, in the window and on the screen.
  QEnterEvent enter(inside, close->mapTo(&about_, inside), close->mapToGlobal(inside));
  // Sent straight to the label, so the result does not depend on where the real pointer is.
  QApplication::sendEvent(close, &enter);
  EXPECT_TRUE(close->font().bold());
  // Only the weight changes under the pointer; the 16 pixel height stays.
  EXPECT_EQ(close->font().pixelSize(), 16);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(close, &leave);
  EXPECT_FALSE(close->font().bold());
  EXPECT_TRUE(about_.isVisible());

  // Closed by a click under the pointer: no Leave comes, and the next opening is not bold.
  QApplication::sendEvent(close, &enter);
  // Makes sure the label is bold at the moment of closing, so that the last check means something.
  ASSERT_TRUE(close->font().bold());
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_FALSE(about_.isVisible());
  about_.show();
  EXPECT_FALSE(close->font().bold());
}

TEST_F(AboutWindowTest, ADoubleClickOnTheBackgroundDoesNothing) {
  about_.show();
  fiveSecondsLater();
  // Both points miss the labels, which span x 16 to 143: 5 lies to their left and 150 to their
  // right.
  QTest::mouseDClick(&about_, Qt::LeftButton, Qt::NoModifier, QPoint(5, 200));
  QTest::mouseDClick(&about_, Qt::LeftButton, Qt::NoModifier, QPoint(150, 50));
  EXPECT_TRUE(about_.isVisible());
  EXPECT_EQ(texts(), English);
  EXPECT_TRUE(opened_.isEmpty());
  EXPECT_TRUE(errors_.isEmpty());
}

}  // namespace

// For the keyboard and screen readers the address and Close are push buttons: Tab reaches the
// address, then Close; Space or Return presses them.
TEST_F(AboutWindowTest, TabReachesTheAddressThenCloseAndKeysPressThem) {
  about_.show();
  // Both must present themselves to assistive tools as buttons named by their visible text and
  // offering a press action.
  for (const char *name : {"websiteLabel", "closeLabel"}) {
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(child<LabelButton>(about_, name));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button) << name;
    EXPECT_EQ(button->text(QAccessible::Name), child<LabelButton>(about_, name)->text()) << name;
    EXPECT_TRUE(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  }
  EXPECT_TRUE(about_.focusWidget() == nullptr || about_.focusWidget() == &about_)
      << "no button focused at first";
  // Nothing has the focus yet, so the first Tab goes to the window; later keys go to the widget
  // that holds the focus.
  QTest::keyClick(&about_, Qt::Key_Tab);
  ASSERT_EQ(about_.focusWidget(), child<LabelButton>(about_, "websiteLabel"));
  QTest::keyClick(about_.focusWidget(), Qt::Key_Space);
  EXPECT_EQ(opened_, QStringList{"https://www.corvamet.nl/"});
  EXPECT_TRUE(about_.isVisible());
  QTest::keyClick(about_.focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(about_.focusWidget(), child<LabelButton>(about_, "closeLabel"));
  QTest::keyClick(about_.focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(about_.isVisible());
  // Return with no button focused closes it too, as Close is its default.
  about_.show();
  QTest::keyClick(&about_, Qt::Key_Return);
  EXPECT_FALSE(about_.isVisible());
  // Still the one address from Space: neither Return opened another.
  EXPECT_EQ(opened_.size(), 1);
}
