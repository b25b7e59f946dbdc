#include "ClockFixture.h"

#include "clock/Artwork.h"
#include "clock/ColorValue.h"
#include "clock/DialGeometry.h"
#include "clock/FacePicture.h"

#include <QAction>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <functional>

using namespace pendrel;
using pendrel::testing_support::ClockFixture;

namespace {

// Answers the next modal dialog with `answer` once it is open.
void WhenDialogOpens(std::function<void(QDialog *)> answer) {
  QTimer::singleShot(0, [answer] {
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      ADD_FAILURE() << "no modal dialog opened";
      if (QWidget *modal = QApplication::activeModalWidget())
        modal->close();  // whatever is open, so the test cannot hang
      return;
    }
    answer(dialog);
  });
}

QStringList Captions(const QMenu *menu) {
  QStringList captions;
  for (const QAction *action : menu->actions())
    captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
  return captions;
}

int32_t Value(Qt::GlobalColor color) { return ValueFromColor(QColor(color)); }

}  // namespace

using ClockMenu = ClockFixture;

TEST_F(ClockMenu, HasTheItemsInTheirOrderWithTheirMarks) {
  EXPECT_EQ(Captions(window_->popMenu),
            QStringList({"OnTop", "Analog", "Opacity", "Font", "Open alarm settings",
                         "Format Date/Time", "-", "About", "-", "Close"}));
  EXPECT_EQ(Captions(window_->popAnalog), QStringList({"On", "Size", "Colors", "Clockface"}));
  EXPECT_EQ(Captions(window_->popAnalogSize), QStringList({"Small", "Medium", "Big"}));
  EXPECT_EQ(Captions(window_->popAnalogColors), QStringList({"Hour", "Minute", "Second"}));
  EXPECT_EQ(Captions(window_->popOpacity), QStringList({"100%", "75%", "50%", "25%"}));
  EXPECT_EQ(Captions(window_->popFont), QStringList({"Font", "BackColor", "ForeColor"}));
  // The marks at creation.
  EXPECT_TRUE(window_->popOnTop->isChecked());
  EXPECT_TRUE(window_->popAnalogSizeSmall->isChecked());
  EXPECT_TRUE(window_->popOpacity75->isChecked());
  EXPECT_FALSE(window_->popAnalogOn->isChecked());
  for (QAction *withIcon : {window_->popAnalog->menuAction(), window_->popOpacity->menuAction(),
                            window_->popFont->menuAction(), window_->popFontFont,
                            window_->popFontBackColor, window_->popAlarmSettings,
                            window_->popFormat, window_->popAbout, window_->popSluit})
    EXPECT_FALSE(withIcon->icon().isNull()) << withIcon->text().toStdString();
}

TEST_F(ClockMenu, OpensOnARightClick) {
  start();
  window_->show();
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                          window_->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(window_->lblTijd, &event);
  EXPECT_TRUE(window_->popMenu->isVisible());
  window_->popMenu->close();
}

TEST_F(ClockMenu, OpacityItemsFormAGroupAndSetTheAlpha) {
  start();
  const struct {
    QAction *item;
    int alpha;
  } cases[] = {{window_->popOpacity25, 64},
               {window_->popOpacity50, 128},
               {window_->popOpacity75, 191},
               {window_->popOpacity100, 255},
               {window_->popOpacity100, 255}};  // clicking the ticked item keeps it ticked
  for (const auto &c : cases) {
    c.item->trigger();
    EXPECT_TRUE(c.item->isChecked());
    for (QAction *other : window_->popOpacity->actions()) {
      EXPECT_EQ(other->isChecked(), other == c.item) << other->text().toStdString();
    }
    EXPECT_EQ(window_->alphaBlendValue(), c.alpha);
    EXPECT_NEAR(window_->windowOpacity(), c.alpha / 255.0, 1e-3);
  }
}

TEST_F(ClockMenu, OnTopTogglesAndKeepsThePlace) {
  start();
  window_->show();
  window_->move(70, 80);
  const bool before = window_->stayOnTop();
  window_->popOnTop->trigger();
  EXPECT_NE(window_->stayOnTop(), before);
  EXPECT_EQ(window_->popOnTop->isChecked(), window_->stayOnTop());
  EXPECT_EQ(window_->pos(), QPoint(70, 80));
  EXPECT_TRUE(window_->isVisible());
  window_->popOnTop->trigger();
  EXPECT_EQ(window_->stayOnTop(), before);
  EXPECT_EQ(window_->pos(), QPoint(70, 80));
}

TEST_F(ClockMenu, SizeInDigitalModeChangesOnlyTheSetting) {
  start();
  window_->show();
  window_->FullRepaint();
  const QSize digital = window_->size();
  window_->popAnalogSizeMedium->trigger();
  EXPECT_EQ(ClockSettings.ClockSize, 160);
  EXPECT_TRUE(window_->popAnalogSizeMedium->isChecked());
  EXPECT_FALSE(window_->popAnalogSizeSmall->isChecked());
  EXPECT_EQ(window_->size(), digital);
  window_->popAnalogSizeMedium->trigger();
  EXPECT_TRUE(window_->popAnalogSizeMedium->isChecked());
}

TEST_F(ClockMenu, AnalogModeWithBigGivesARoundDialOf200) {
  start();
  window_->show();
  window_->popAnalogSizeBig->trigger();
  window_->popAnalogOn->trigger();
  EXPECT_TRUE(ClockSettings.AnalogOn);
  EXPECT_TRUE(window_->popAnalogOn->isChecked());
  EXPECT_EQ(window_->size(), QSize(200, 200));
  EXPECT_FALSE(window_->lblTijd->isVisible());
  EXPECT_TRUE(window_->imgFace->isVisible());
  window_->tmrTijdTimer();
  EXPECT_EQ(window_->mask(), window_->expectedMask());
  // The disc touches the middle of every edge and leaves the corners out.
  for (QPoint inside : {QPoint(100, 100), QPoint(0, 100), QPoint(199, 100), QPoint(100, 0),
                        QPoint(100, 199), QPoint(31, 31), QPoint(168, 168)})
    EXPECT_TRUE(window_->mask().contains(inside)) << inside.x() << "," << inside.y();
  for (QPoint outside : {QPoint(2, 2), QPoint(197, 197), QPoint(0, 80), QPoint(28, 28),
                         QPoint(171, 171), QPoint(199, 0)})
    EXPECT_FALSE(window_->mask().contains(outside)) << outside.x() << "," << outside.y();
  // Back to digital: the label's size and the frame-cut shape.
  window_->popAnalogOn->trigger();
  EXPECT_EQ(window_->size(), window_->lblTijd->size());
  EXPECT_EQ(window_->mask(), QRegion(1, 1, window_->width() - 2, window_->height() - 2));
}

TEST_F(ClockMenu, HandsAreDrawnInTheirColoursAtTheirEndPoints) {
  start();
  window_->show();
  window_->setBackColorValue(Value(Qt::white));
  ClockSettings.ClockFace = -1;  // an empty dial, so only the hands are drawn
  window_->ShowFace();
  window_->popAnalogSizeBig->trigger();
  window_->popAnalogOn->trigger();
  at(15, 47, 12);
  window_->tmrTijdTimer();
  const QImage shot = window_->grab().toImage();
  // Near the end of each hand, one pixel back towards the centre.
  const auto ends = HandEndPoints(200, 15, 47, 12);
  const QColor expected[] = {ColorFromValue(ClockSettings.ColorHour, Qt::black),
                             ColorFromValue(ClockSettings.ColorMinute, Qt::black),
                             ColorFromValue(ClockSettings.ColorSecond, Qt::black)};
  for (int i = 0; i < 3; ++i) {
    const double dx = ends[i].x - 100, dy = ends[i].y - 100, len = std::hypot(dx, dy);
    const QPoint probe(qRound(ends[i].x - dx / len * 2), qRound(ends[i].y - dy / len * 2));
    bool found = false;  // the one-pixel second hand may pass beside the rounded probe
    for (int ox = -1; ox <= 1; ++ox)
      for (int oy = -1; oy <= 1; ++oy)
        found = found || shot.pixelColor(probe + QPoint(ox, oy)).rgb() == expected[i].rgb();
    EXPECT_TRUE(found) << "hand " << i << " near " << probe.x() << "," << probe.y();
  }
  EXPECT_EQ(shot.pixelColor(100, 30).rgb(), QColor(Qt::white).rgb());
  // A repaint between ticks (a menu closing over the dial) keeps the hands.
  window_->repaint();
  EXPECT_EQ(window_->grab().toImage(), shot);
}

TEST_F(ClockMenu, CancellingAColourDialogChangesNothing) {
  start();
  const int32_t hour = ClockSettings.ColorHour;
  const qint64 swatch = window_->popAnalogColorsHour->icon().cacheKey();
  WhenDialogOpens([](QDialog *dialog) { dialog->reject(); });
  window_->popAnalogColorsHour->trigger();
  EXPECT_EQ(ClockSettings.ColorHour, hour);
  EXPECT_EQ(window_->popAnalogColorsHour->icon().cacheKey(), swatch);

  const int32_t back = window_->backColorValue();
  WhenDialogOpens([](QDialog *dialog) { dialog->reject(); });
  window_->popFontBackColor->trigger();
  EXPECT_EQ(window_->backColorValue(), back);
}

TEST_F(ClockMenu, AcceptedColoursReachTheSettingsAndTheWindow) {
  start();
  QColor initial;
  WhenDialogOpens([&](QDialog *dialog) {
    auto *colors = qobject_cast<QColorDialog *>(dialog);
    initial = colors->currentColor();
    colors->setCurrentColor(QColor(255, 0, 255));
    colors->accept();
  });
  window_->popAnalogColorsMinute->trigger();
  EXPECT_EQ(initial, QColor(0, 0, 255)) << "the dialog starts from the hand's colour";
  EXPECT_EQ(ClockSettings.ColorMinute, 0xFF00FF);
  EXPECT_EQ(window_->popAnalogColorsMinute->icon().pixmap(16, 16).toImage().pixelColor(8, 8),
            QColor(255, 0, 255));

  WhenDialogOpens([](QDialog *dialog) {
    qobject_cast<QColorDialog *>(dialog)->setCurrentColor(Qt::red);
    dialog->accept();
  });
  window_->popFontBackColor->trigger();
  EXPECT_EQ(window_->backColorValue(), 255);
  EXPECT_EQ(window_->palette().color(QPalette::Window), QColor(Qt::red));
  window_->show();
  window_->FullRepaint();
  EXPECT_EQ(window_->grab().toImage().pixelColor(2, 2), QColor(Qt::red));

  // The dialog offers the preset custom colours: 0x000080 is red 128.
  EXPECT_EQ(QColorDialog::customColor(1), QColor(128, 0, 0));
  EXPECT_EQ(QColorDialog::customColor(9), QColor(255, 0, 0));
}

TEST_F(ClockMenu, FontDialogStartsFromTheTimeFontAndTheWindowFollows) {
  start();
  window_->show();
  QFont chosenFont = window_->lblTijd->font();
  chosenFont.setPointSize(36);
  QFont initial;
  WhenDialogOpens([&](QDialog *dialog) {
    auto *fonts = qobject_cast<QFontDialog *>(dialog);
    initial = fonts->currentFont();
    fonts->setCurrentFont(chosenFont);
    fonts->accept();
  });
  const QFont before = window_->lblTijd->font();
  window_->popFontFont->trigger();
  EXPECT_EQ(initial.pointSize(), before.pointSize());
  EXPECT_EQ(initial.bold(), before.bold());
  EXPECT_EQ(window_->lblTijd->font().pointSize(), 36);
  EXPECT_EQ(window_->size(), window_->lblTijd->size());
}

TEST_F(ClockMenu, AFaceFileThatCannotBeReadIsReportedAndKeepsThePicture) {
  start();
  ClockSettings.ClockFace = 3;
  window_->ShowFace();
  const QImage before = window_->imgFace->picture();
  ASSERT_FALSE(before.isNull());

  QFile text(home_.path() + "/notes.png");
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("this is not a picture");
  text.close();
  const struct {
    QString file;
    const char *error;
  } cases[] = {{home_.path() + "/missing.png", "missing.png"},
               {text.fileName(), "notes.png"},
               {home_.path() + "/face.xyz", "xyz"}};
  for (const auto &c : cases) {
    errors_.clear();
    ClockSettings.FaceFile = c.file.toStdString();
    Guarded([this] { window_->ShowFace(); });
    ASSERT_EQ(errors_.size(), 1) << c.file.toStdString();
    EXPECT_TRUE(errors_.front().contains(c.error)) << errors_.front().toStdString();
    EXPECT_EQ(window_->imgFace->picture(), before);
    EXPECT_EQ(ClockSettings.FaceFile, c.file.toStdString());
  }
}

TEST_F(ClockMenu, AFaceFileIsReadByItsExtension) {
  start();
  // A PNG picture saved under a .bmp name is not read as a bitmap.
  QImage red(10, 10, QImage::Format_ARGB32);
  red.fill(Qt::red);
  const QString png = home_.path() + "/red.png", misnamed = home_.path() + "/red.bmp";
  ASSERT_TRUE(red.save(png, "PNG"));
  ASSERT_TRUE(QFile::copy(png, misnamed));
  ClockSettings.FaceFile = png.toStdString();
  window_->ShowFace();
  EXPECT_EQ(window_->imgFace->picture().pixelColor(5, 5), QColor(Qt::red));
  ClockSettings.FaceFile = misnamed.toStdString();
  Guarded([this] { window_->ShowFace(); });
  EXPECT_EQ(errors_.size(), 1);
}

TEST_F(ClockMenu, BuiltInFaceIndexOutOfRange) {
  start();
  ClockSettings.ClockFace = 10;
  Guarded([this] { window_->ShowFace(); });
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_EQ(errors_.front(), "List index (10) out of bounds");
  ClockSettings.ClockFace = -2;
  window_->ShowFace();
  const QImage empty = window_->imgFace->picture();
  EXPECT_EQ(empty.pixelColor(112, 112).alpha(), 0);
  EXPECT_EQ(empty.pixelColor(112, 5).alpha(), 0);
}
