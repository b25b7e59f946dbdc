/*
 * Works the clock's context menu as a user would and checks what arrives in the settings, the
 * window, the time label and the dial. Items are found by object name and triggered, then
 * settings, sizes, masks, palettes or grabbed pixels are compared. An action that opens a modal
 * dialog returns only when the dialog closes, so its answer has to be queued with whenDialogOpens
 * before the trigger. Except for the first test, which looks at the marks at creation, the tests
 * call start() before anything else. The last ones change the face settings directly and read the
 * reported failures from errors_.
 */
#include "ClockFixture.h"
#include "Controls.h"

#include "core/clock/DialGeometry.h"
#include "ui/clock/Artwork.h"
#include "ui/clock/ColorValue.h"
#include "ui/clock/FacePicture.h"
#include "ui/clock/TimeFont.h"

#include <QAccessible>
#include <QAction>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace pendrel;
using pendrel::test::child;
using pendrel::test::ClockFixture;

namespace {

// Answers the next modal dialog with `answer` once it is open.
void whenDialogOpens(std::function<void(QDialog *)> answer) {
  // A zero timer fires as soon as an event loop runs, and the next loop is the dialog's own,
  // started inside trigger(). The function is copied into the timer's lambda because
  // whenDialogOpens has returned long before it is called. What the tests capture by reference
  // stays alive, since they wait in trigger() meanwhile.
  QTimer::singleShot(0, [answer] {
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    // The cast is null in two cases: no modal widget is open, or the open one is not a QDialog.
    // Only the second leaves something that must be closed.
    if (dialog == nullptr) {
      ADD_FAILURE() << "no modal dialog opened";
      if (QWidget *modal = QApplication::activeModalWidget())
        modal->close();  // whatever is open, so the test cannot hang
      return;
    }
    // The answer has to accept or reject the dialog; one left open would keep trigger() from
    // returning.
    answer(dialog);
  });
}

// Lists one menu level in order: a submenu appears as its title, and its own items need a call of
// their own. Separators become "-", so their number and places are compared too.
QStringList captions(const QMenu *menu) {
  QStringList captions;
  for (const QAction *action : menu->actions())
    captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
  return captions;
}

// A colour is stored as an integer with red in the lowest byte, so plain red is 255. QRgb has red
// higher up, which is why the value goes through valueFromColor and not rgb().
int32_t value(Qt::GlobalColor color) { return valueFromColor(QColor(color)); }

}  // namespace

using ClockMenuTest = ClockFixture;

// There is no start() here, so the ticks are the ones the menu has before it. They need not match
// a started clock: 75% is ticked here, while a first start without a file ticks 100%.
TEST_F(ClockMenuTest, HasTheItemsInTheirOrderWithTheirMarks) {
  EXPECT_EQ(captions(window_->menu()),
            QStringList({"OnTop", "Analog", "Opacity", "Font", "Open alarm settings", "Format Date/Time", "-",
                         "About", "-", "Close"}));
  EXPECT_EQ(captions(child<QMenu>(window_->menu(), "analogMenu")),
            QStringList({"On", "Size", "Colors", "Clockface"}));
  EXPECT_EQ(captions(child<QMenu>(window_->menu(), "sizeMenu")), QStringList({"Small", "Medium", "Big"}));
  EXPECT_EQ(captions(child<QMenu>(window_->menu(), "handColorsMenu")),
            QStringList({"Hour", "Minute", "Second"}));
  EXPECT_EQ(captions(child<QMenu>(window_->menu(), "opacityMenu")),
            QStringList({"100%", "75%", "50%", "25%"}));
  EXPECT_EQ(captions(child<QMenu>(window_->menu(), "fontMenu")),
            QStringList({"Font", "BackColor", "ForeColor"}));
  // The marks at creation.
  EXPECT_TRUE(child<QAction>(window_->menu(), "onTopAction")->isChecked());
  EXPECT_TRUE(child<QAction>(window_->menu(), "smallAction")->isChecked());
  EXPECT_TRUE(child<QAction>(window_->menu(), "opacity75Action")->isChecked());
  EXPECT_FALSE(child<QAction>(window_->menu(), "analogOnAction")->isChecked());
  // A submenu's icon belongs to its menuAction(), the entry the parent menu shows, so the three
  // submenus are checked through that.
  for (QAction *withIcon :
       {child<QMenu>(window_->menu(), "analogMenu")->menuAction(),
        child<QMenu>(window_->menu(), "opacityMenu")->menuAction(),
        child<QMenu>(window_->menu(), "fontMenu")->menuAction(),
        child<QAction>(window_->menu(), "fontAction"), child<QAction>(window_->menu(), "backColorAction"),
        child<QAction>(window_->menu(), "alarmSettingsAction"),
        child<QAction>(window_->menu(), "formatAction"), child<QAction>(window_->menu(), "aboutAction"),
        child<QAction>(window_->menu(), "closeAction")})
    EXPECT_FALSE(withIcon->icon().isNull()) << withIcon->text().toStdString();
}

// The icons are drawn when the menu first shows them, and then look as the artwork does, in every
// mode a menu uses.
TEST_F(ClockMenuTest, IconsShowTheirArtwork) {
  start();
  ClockMenu *menu = window_->menu();
  // Pairs each item with its index in menuIcon(), which takes 0 to 9. Changing the order of the
  // artwork means changing these numbers too.
  const std::pair<QAction *, int> icons[] = {{child<QMenu>(menu, "analogMenu")->menuAction(), 4},
                                             {child<QMenu>(menu, "opacityMenu")->menuAction(), 3},
                                             {child<QAction>(menu, "fontAction"), 1},
                                             {child<QAction>(menu, "backColorAction"), 2},
                                             {child<QAction>(menu, "alarmSettingsAction"), 5},
                                             {child<QAction>(menu, "formatAction"), 9},
                                             {child<QAction>(menu, "aboutAction"), 6},
                                             {child<QAction>(menu, "closeAction"), 0}};
  for (const auto &[action, index] : icons) {
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Selected}) {
      // Images of different formats do not compare equal even with the same picture, so both sides
      // are brought to ARGB32 first.
      const QImage shown =
          action->icon().pixmap(QSize(16, 16), mode).toImage().convertToFormat(QImage::Format_ARGB32);
      // Wrapping the plain pixmap in a QIcon lets Qt derive its Disabled and Selected looks. Both
      // sides then go through the same steps, and a difference can only come from the picture
      // itself.
      const QImage artwork =
          QIcon(menuIcon(index)).pixmap(QSize(16, 16), mode).toImage().convertToFormat(QImage::Format_ARGB32);
      EXPECT_EQ(shown, artwork) << action->text().toStdString() << " mode " << mode;
    }
  }
}

TEST_F(ClockMenuTest, OpensOnARightClick) {
  start();
  window_->show();
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), window_->mapToGlobal(QPoint(5, 5)));
  // The event goes to the label, not the window: in digital mode the label is as large as the
  // window, so a real right click lands there. The check that follows also needs the menu to open
  // without blocking, because a menu running its own event loop would hold sendEvent until it
  // closed.
  QApplication::sendEvent(child<QLabel>(window_, "timeLabel"), &event);
  EXPECT_TRUE(window_->menu()->isVisible());
  window_->menu()->close();
}

// The keyboard's way in: the Menu key, Shift+F10 and a keyboard context-menu request open the
// menu at the clock, its first item chosen.
TEST_F(ClockMenuTest, OpensAtTheClockOnTheMenuKeyAndShiftF10) {
  start();
  window_->show();
  // Each way is kept as a function so that all three go through the same checks below.
  const std::function<void()> ways[] = {
      [&] { QTest::keyClick(window_, Qt::Key_Menu); },
      [&] { QTest::keyClick(window_, Qt::Key_F10, Qt::ShiftModifier); },
      [&] {
        // The reason Keyboard sets this request apart from the right click above. Its position is
        // only the window's corner; where the menu belongs is the clock's centre, which the check
        // in the loop uses.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0),
                                window_->mapToGlobal(QPoint(0, 0)));
        QApplication::sendEvent(window_, &event);
      },
  };
  for (const auto &open : ways) {
    open();
    ASSERT_TRUE(window_->menu()->isVisible());
    // Either condition is enough: the menu covers the clock's centre, or its top-left corner lies
    // exactly on it. The first still holds when a menu near the screen's edge has been shifted to
    // fit.
    EXPECT_TRUE(window_->menu()->geometry().contains(window_->frameGeometry().center()) ||
                window_->menu()->geometry().topLeft() == window_->mapToGlobal(window_->rect().center()))
        << "the menu opens at the clock";
    // With the first item active, the arrow keys and Enter work at once, without a first key press
    // to enter the menu.
    EXPECT_EQ(window_->menu()->activeAction(), window_->menu()->actions().constFirst());
    // Closing here makes the next isVisible() tell about the next way alone, and the F10 check
    // after the loop starts from a hidden menu.
    window_->menu()->close();
  }
  // F10 alone opens nothing.
  QTest::keyClick(window_, Qt::Key_F10);
  EXPECT_FALSE(window_->menu()->isVisible());
}

TEST_F(ClockMenuTest, OpacityItemsFormAGroupAndSetTheAlpha) {
  start();
  // The alphas are the percentages of 255, rounded: 25% is 63.75 and gives 64, 50% is 127.5 and
  // gives 128, 75% is 191.25 and gives 191.
  const struct {
    QAction *item;
    int alpha;
  } cases[] = {{child<QAction>(window_->menu(), "opacity25Action"), 64},
               {child<QAction>(window_->menu(), "opacity50Action"), 128},
               {child<QAction>(window_->menu(), "opacity75Action"), 191},
               {child<QAction>(window_->menu(), "opacity100Action"), 255},
               {child<QAction>(window_->menu(), "opacity100Action"),
                255}};  // clicking the ticked item keeps it ticked
  for (const auto &c : cases) {
    c.item->trigger();
    EXPECT_TRUE(c.item->isChecked());
    // Exactly one item may be ticked after each trigger, so the ticks of the whole submenu are
    // compared, not just the one chosen.
    for (QAction *other : child<QMenu>(window_->menu(), "opacityMenu")->actions()) {
      EXPECT_EQ(other->isChecked(), other == c.item) << other->text().toStdString();
    }
    EXPECT_EQ(shownAlpha(), c.alpha);
    // One alpha step is 1/255, about 0.0039. A tolerance of 0.001 allows for rounding and still
    // tells neighbouring alphas apart.
    EXPECT_NEAR(window_->windowOpacity(), c.alpha / 255.0, 1e-3);
  }
}

// Qt hides a shown window when its flags change, and the window may lose its place. That is why
// position and visibility are checked along with the flag, and why the window is shown and moved
// away from its starting place first.
TEST_F(ClockMenuTest, OnTopTogglesAndKeepsThePlace) {
  start();
  window_->show();
  window_->move(70, 80);
  // The starting state is read, not assumed, so the test holds whichever way the flag stands after
  // start().
  const bool before = window_->stayOnTop();
  child<QAction>(window_->menu(), "onTopAction")->trigger();
  EXPECT_NE(window_->stayOnTop(), before);
  EXPECT_EQ(child<QAction>(window_->menu(), "onTopAction")->isChecked(), window_->stayOnTop());
  EXPECT_EQ(window_->pos(), QPoint(70, 80));
  EXPECT_TRUE(window_->isVisible());
  child<QAction>(window_->menu(), "onTopAction")->trigger();
  EXPECT_EQ(window_->stayOnTop(), before);
  EXPECT_EQ(window_->pos(), QPoint(70, 80));
}

TEST_F(ClockMenuTest, SizeInDigitalModeChangesOnlyTheSetting) {
  start();
  window_->show();
  window_->fullRepaint();
  // Taken after showing and repainting, so that a different size later can only come from the menu
  // item.
  const QSize digital = window_->size();
  child<QAction>(window_->menu(), "mediumAction")->trigger();
  // The number is the side of the dial in pixels. In digital mode it is only remembered; the next
  // test shows Big, 200, taking effect when analog mode is switched on.
  EXPECT_EQ(settings()->clockSize, 160);
  EXPECT_TRUE(child<QAction>(window_->menu(), "mediumAction")->isChecked());
  EXPECT_FALSE(child<QAction>(window_->menu(), "smallAction")->isChecked());
  EXPECT_EQ(window_->size(), digital);
  // A checkable action on its own would lose its tick when triggered a second time. The size items
  // have to behave as a group, where the chosen one stays ticked.
  child<QAction>(window_->menu(), "mediumAction")->trigger();
  EXPECT_TRUE(child<QAction>(window_->menu(), "mediumAction")->isChecked());
}

TEST_F(ClockMenuTest, AnalogModeWithBigGivesARoundDialOf200) {
  start();
  window_->show();
  // The size is chosen while the clock is still digital, so the switch to analog has to pick up
  // the stored 200 by itself.
  child<QAction>(window_->menu(), "bigAction")->trigger();
  child<QAction>(window_->menu(), "analogOnAction")->trigger();
  EXPECT_TRUE(settings()->analogOn);
  EXPECT_TRUE(child<QAction>(window_->menu(), "analogOnAction")->isChecked());
  EXPECT_EQ(window_->size(), QSize(200, 200));
  EXPECT_FALSE(child<QLabel>(window_, "timeLabel")->isVisible());
  EXPECT_TRUE(child<FacePicture>(window_, "dial")->isVisible());
  program_->tick();
  // This compares the window with its own idea of the shape. The points below test the same mask
  // against a circle worked out by hand.
  EXPECT_EQ(window_->mask(), window_->expectedMask());
  // The disc touches the middle of every edge and leaves the corners out.
  for (QPoint inside : {QPoint(100, 100), QPoint(0, 100), QPoint(199, 100), QPoint(100, 0), QPoint(100, 199),
                        QPoint(31, 31), QPoint(168, 168)})
    EXPECT_TRUE(window_->mask().contains(inside)) << inside.x() << "," << inside.y();
  // The circle has its centre at (100, 100) and radius 100, measured to pixel middles. For (31,
  // 31) the distance is 68.5 times the root of 2, about 96.9, so it is inside; for (28, 28) it is
  // 71.5 times the root of 2, about 101.1, so it is outside. (0, 80) is about 101.4 away.
  for (QPoint outside :
       {QPoint(2, 2), QPoint(197, 197), QPoint(0, 80), QPoint(28, 28), QPoint(171, 171), QPoint(199, 0)})
    EXPECT_FALSE(window_->mask().contains(outside)) << outside.x() << "," << outside.y();
  // Back to digital: the label's size and the frame-cut shape.
  child<QAction>(window_->menu(), "analogOnAction")->trigger();
  EXPECT_EQ(window_->size(), child<QLabel>(window_, "timeLabel")->size());
  // The digital shape leaves out one pixel on each side: a window of 100 by 40 would keep 98 by
  // 38, starting at (1, 1).
  EXPECT_EQ(window_->mask(), QRegion(1, 1, window_->width() - 2, window_->height() - 2));
}

TEST_F(ClockMenuTest, HandsAreDrawnInTheirColoursAtTheirEndPoints) {
  start();
  window_->show();
  settings().change([&](SettingValues &v) {
    v.backColor = value(Qt::white);
    v.clockFace = -1;  // an empty dial, so only the hands are drawn
  });
  child<QAction>(window_->menu(), "bigAction")->trigger();
  child<QAction>(window_->menu(), "analogOnAction")->trigger();
  // The time has to be set before the tick, which is what makes the dial take it up. The same
  // three numbers go to handEndPoints below and must stay equal to these.
  at(15, 47, 12);
  program_->tick();
  const QImage shot = window_->grab().toImage();
  // Near the end of each hand, one pixel back towards the centre.
  const auto ends = handEndPoints(200, 15, 47, 12);
  const QColor expected[] = {colorFromValue(settings()->colorHour, Qt::black),
                             colorFromValue(settings()->colorMinute, Qt::black),
                             colorFromValue(settings()->colorSecond, Qt::black)};
  for (int i = 0; i < 3; ++i) {
    // Dividing by the length gives a step of one pixel along the hand, and the probe goes two such
    // steps from the tip towards the centre. A tip at (100, 20) has dx 0, dy -80 and length 80, so
    // the probe is (100, 22).
    const double dx = ends[i].x - 100, dy = ends[i].y - 100, len = std::hypot(dx, dy);
    const QPoint probe(qRound(ends[i].x - dx / len * 2), qRound(ends[i].y - dy / len * 2));
    bool found = false;  // the one-pixel second hand may pass beside the rounded probe
    // Looks at the nine pixels around the probe for the exact colour. Smoothed edge pixels are
    // blends and do not match, so at least one fully coloured pixel of the hand must be among
    // them.
    for (int ox = -1; ox <= 1; ++ox)
      for (int oy = -1; oy <= 1; ++oy)
        found = found || shot.pixelColor(probe + QPoint(ox, oy)).rgb() == expected[i].rgb();
    EXPECT_TRUE(found) << "hand " << i << " near " << probe.x() << "," << probe.y();
  }
  // At 15:47:12 the hour hand is between three and four, the minute hand past nine and the second
  // hand past two. Nothing points to twelve, so the pixel above the centre still has the back
  // colour.
  EXPECT_EQ(shot.pixelColor(100, 30).rgb(), QColor(Qt::white).rgb());
  // A repaint between ticks (a menu closing over the dial) keeps the hands.
  window_->repaint();
  // The time has not moved since the first picture, so the two must agree pixel for pixel.
  EXPECT_EQ(window_->grab().toImage(), shot);
}

TEST_F(ClockMenuTest, CancellingAColourDialogChangesNothing) {
  start();
  const int32_t hour = settings()->colorHour;
  // Fetches the icon anew on each call, because an accepted colour would give the action a
  // different icon; a copy kept from before could not show that.
  const auto swatch = [this] {
    return child<QAction>(window_->menu(), "hourColorAction")->icon().pixmap(16, 16).toImage();
  };
  const QImage shownSwatch = swatch();
  whenDialogOpens([](QDialog *dialog) {
    // A colour picked, then the dialog cancelled.
    qobject_cast<QColorDialog *>(dialog)->setCurrentColor(QColor(255, 0, 255));
    dialog->reject();
  });
  child<QAction>(window_->menu(), "hourColorAction")->trigger();
  EXPECT_EQ(settings()->colorHour, hour);
  EXPECT_EQ(swatch(), shownSwatch);

  const SettingValues before = settings().values();
  const QColor back = window_->palette().color(QPalette::Window);
  // An answer serves one dialog only, so the second dialog needs its own.
  whenDialogOpens([](QDialog *dialog) { dialog->reject(); });
  child<QAction>(window_->menu(), "backColorAction")->trigger();
  EXPECT_EQ(window_->palette().color(QPalette::Window), back);
  EXPECT_EQ(settings().values(), before);
}

TEST_F(ClockMenuTest, AcceptedColoursReachTheSettingsAndTheWindow) {
  start();
  QColor initial;
  // The dialog's first colour is noted before setCurrentColor replaces it. It is checked after
  // trigger() returns.
  whenDialogOpens([&](QDialog *dialog) {
    auto *colors = qobject_cast<QColorDialog *>(dialog);
    initial = colors->currentColor();
    colors->setCurrentColor(QColor(255, 0, 255));
    colors->accept();
  });
  child<QAction>(window_->menu(), "minuteColorAction")->trigger();
  EXPECT_EQ(initial, QColor(0, 0, 255)) << "the dialog starts from the hand's colour";
  EXPECT_EQ(settings()->colorMinute, 0xFF00FF);
  EXPECT_EQ(
      child<QAction>(window_->menu(), "minuteColorAction")->icon().pixmap(16, 16).toImage().pixelColor(8, 8),
      QColor(255, 0, 255));

  whenDialogOpens([](QDialog *dialog) {
    qobject_cast<QColorDialog *>(dialog)->setCurrentColor(Qt::red);
    dialog->accept();
  });
  child<QAction>(window_->menu(), "backColorAction")->trigger();
  // Red sits in the lowest byte, so 255 is pure red; blue would be 16711680. The 0xFF00FF above
  // reads the same in either byte order and cannot show this.
  EXPECT_EQ(settings()->backColor, 255);
  EXPECT_EQ(window_->palette().color(QPalette::Window), QColor(Qt::red));
  window_->show();
  window_->fullRepaint();
  // Pixel (2, 2) lies just inside the one-pixel edge that the digital shape cuts off, so it shows
  // the painted back colour.
  EXPECT_EQ(window_->grab().toImage().pixelColor(2, 2), QColor(Qt::red));

  // The dialog offers the preset custom colours: 0x000080 is red 128.
  EXPECT_EQ(QColorDialog::customColor(1), QColor(128, 0, 0));
  // Custom colours are static in QColorDialog and shared by its dialogs, so they can still be read
  // after this one has closed.
  EXPECT_EQ(QColorDialog::customColor(9), QColor(255, 0, 0));
}

TEST_F(ClockMenuTest, FontDialogStartsFromTheTimeFontAndTheWindowFollows) {
  start();
  window_->show();
  // A copy of the label's font with only the size changed, so family and style are ones the clock
  // already uses.
  QFont chosenFont = child<QLabel>(window_, "timeLabel")->font();
  chosenFont.setPointSize(36);
  QFont initial;
  whenDialogOpens([&](QDialog *dialog) {
    auto *fonts = qobject_cast<QFontDialog *>(dialog);
    initial = fonts->currentFont();
    fonts->setCurrentFont(chosenFont);
    fonts->accept();
  });
  const QFont before = child<QLabel>(window_, "timeLabel")->font();
  child<QAction>(window_->menu(), "fontAction")->trigger();
  EXPECT_EQ(initial.pointSize(), before.pointSize());
  EXPECT_EQ(initial.bold(), before.bold());
  EXPECT_EQ(child<QLabel>(window_, "timeLabel")->font().pointSize(), 36);
  // A larger font makes the label grow, and the digital window has to take over the label's size.
  EXPECT_EQ(window_->size(), child<QLabel>(window_, "timeLabel")->size());
}

// The dialog opens on exactly the clock's font (family, style, size), and OK without a change
// leaves the clock's font as it was: not the family's first style (DejaVu Sans would turn
// "Oblique"), not the substitute shown for a family that is not installed.
TEST_F(ClockMenuTest, FontDialogOkWithoutAChangeChangesNothing) {
  start();
  struct Case {
    const char *family;
    bool bold, italic;
  };
  // Covers upright, bold and italic styles, and last a family that is not installed, for which the
  // dialog can only offer the substitute Qt shows.
  for (const Case &c : {Case{"DejaVu Sans", false, false}, Case{"DejaVu Serif", false, false},
                        Case{"Liberation Sans", false, false}, Case{"DejaVu Sans", true, false},
                        Case{"Liberation Sans", false, true}, Case{"No Such Family 7", false, false}}) {
    SCOPED_TRACE(std::string(c.family) + (c.bold ? " bold" : "") + (c.italic ? " italic" : ""));
    QFont font(QString::fromLatin1(c.family));
    font.setPointSize(16);
    font.setBold(c.bold);
    font.setItalic(c.italic);
    // The font goes in through the settings, as a loaded one would, and the label must have taken
    // it before it is read two lines below.
    settings().change([&font](SettingValues &v) { storeTimeFont(v, font); });
    const SettingValues stored = settings().values();
    const QFont before = child<QLabel>(window_, "timeLabel")->font();
    QFont opened;
    whenDialogOpens([&](QDialog *dialog) {
      opened = qobject_cast<QFontDialog *>(dialog)->currentFont();
      dialog->accept();
    });
    child<QAction>(window_->menu(), "fontAction")->trigger();
    // QFont keeps the family that was asked for, while QFontInfo tells which font is really used.
    // The dialog is compared with the second; the label and the settings must keep the first, so
    // "No Such Family 7" survives an OK.
    const QFontInfo shown(before);
    EXPECT_EQ(opened.family(), shown.family());
    EXPECT_EQ(QFontInfo(opened).italic(), shown.italic());
    EXPECT_EQ(QFontInfo(opened).bold(), shown.bold());
    EXPECT_EQ(opened.pointSize(), 16);
    EXPECT_EQ(child<QLabel>(window_, "timeLabel")->font(), before);
    EXPECT_EQ(child<QLabel>(window_, "timeLabel")->font().family(), QString::fromLatin1(c.family));
    EXPECT_EQ(settings().values(), stored) << "nothing to save differently";
  }
}

TEST_F(ClockMenuTest, AFaceFileThatCannotBeReadIsReportedAndKeepsThePicture) {
  start();
  settings().change([&](SettingValues &v) { v.clockFace = 3; });
  const QImage before = child<FacePicture>(window_, "dial")->picture();
  // Without this check a null picture before and after would compare equal and prove nothing.
  ASSERT_FALSE(before.isNull());

  QFile text(home_.path() + "/notes.png");
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("this is not a picture");
  text.close();
  // Three different failures: a file that is absent, a file that exists but holds no picture, and
  // an extension that is no picture type.
  const struct {
    QString file;
    const char *error;
  } cases[] = {{home_.path() + "/missing.png", "missing.png"},
               {text.fileName(), "notes.png"},
               {home_.path() + "/face.xyz", "xyz"}};
  for (const auto &c : cases) {
    errors_.clear();
    settings().change([&](SettingValues &v) { v.faceFile = c.file.toStdString(); });
    // An ASSERT, since front() on an empty list would be undefined. The list is cleared for each
    // case, so the one message belongs to this file.
    ASSERT_EQ(errors_.size(), 1) << c.file.toStdString();
    EXPECT_TRUE(errors_.front().contains(c.error)) << errors_.front().toStdString();
    EXPECT_EQ(child<FacePicture>(window_, "dial")->picture(), before);
    // The setting keeps the new name although the file could not be read; only the picture stays
    // the old one.
    EXPECT_EQ(settings()->faceFile, c.file.toStdString());
  }
}

TEST_F(ClockMenuTest, AFaceFileIsReadByItsExtension) {
  start();
  // A PNG picture saved under a .bmp name is not read as a bitmap.
  QImage red(10, 10, QImage::Format_ARGB32);
  red.fill(Qt::red);
  const QString png = home_.path() + "/red.png", misnamed = home_.path() + "/red.bmp";
  // The format is given explicitly, and the copy has the same bytes. The two files differ in name
  // alone.
  ASSERT_TRUE(red.save(png, "PNG"));
  ASSERT_TRUE(QFile::copy(png, misnamed));
  settings().change([&](SettingValues &v) { v.faceFile = png.toStdString(); });
  EXPECT_EQ(child<FacePicture>(window_, "dial")->picture().pixelColor(5, 5), QColor(Qt::red));
  settings().change([&](SettingValues &v) { v.faceFile = misnamed.toStdString(); });
  // Qt can recognise a picture by its contents and would then accept this file. The error shows
  // that the extension alone decides which reader is used.
  EXPECT_EQ(errors_.size(), 1);
}

TEST_F(ClockMenuTest, BuiltInFaceIndexOutOfRange) {
  start();
  // Built-in faces run from 0 to 9, so 10 is the first index past the end. A negative index means
  // an empty dial instead.
  settings().change([&](SettingValues &v) { v.clockFace = 10; });
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_EQ(errors_.front(), "List index (10) out of bounds");
  settings().change([&](SettingValues &v) { v.clockFace = -2; });
  const QImage empty = child<FacePicture>(window_, "dial")->picture();
  // In a picture 225 pixels wide, (112, 112) is the centre and (112, 5) lies near the top rim,
  // where a drawn face would have its mark and ring.
  EXPECT_EQ(empty.pixelColor(112, 112).alpha(), 0);
  EXPECT_EQ(empty.pixelColor(112, 5).alpha(), 0);
}
