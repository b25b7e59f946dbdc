// What the clock shows on the screen, painted the quick way (the dial composed once per size,
// face and back colour; each second only where a hand was or now is), against a plain full
// drawing of the same moment: the back colour, the face stretched over it by Qt in one piece and
// the three hands. They must be the same pixel for pixel.
#include "CaseNames.h"
#include "ClockFixture.h"
#include "Controls.h"

#include "core/clock/DialGeometry.h"
#include "ui/clock/Artwork.h"
#include "ui/clock/ColorValue.h"
#include "ui/clock/FacePicture.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QScreen>
#include <QThreadPool>
#include <QWindow>

#include <array>
#include <cmath>
#include <optional>
#include <string>

using namespace pendrel;
using pendrel::test::child;
using pendrel::test::ClockFixture;

namespace {

// The dial as a full repaint draws it.
QImage referenceDial(const SettingValues &settings, int size, const QImage &face, const QColor &back,
                     QTime time) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(back);
  QPainter painter(&image);
  if (!face.isNull())
    painter.drawImage(0, 0, face.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  const int r = size / 2;
  const auto ends = handEndPoints(size, time.hour(), time.minute(), time.second());
  const std::array<int32_t, 3> colors = {settings.colorHour, settings.colorMinute, settings.colorSecond};
  const std::array<int, 3> widths = {5, 3, 1};
  for (size_t i = 0; i < 3; ++i) {
    QPen pen(colorFromValue(colors[i], Qt::black));
    pen.setWidth(widths[i]);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawLine(QPoint(r, r), QPoint(ends[i].x, ends[i].y));
  }
  return image;
}

// What the screen shows of the window (on the offscreen platform: its backing store), once the
// event loop has done the updates a tick asked for.
QImage shown(QWidget &window) {
  QCoreApplication::processEvents();
  return window.windowHandle()
      ->screen()
      ->grabWindow(window.winId())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// Where two pictures first differ inside `visible` (the window's shape: the window system shows
// nothing else), or nothing when they are the same there.
std::optional<std::string> difference(const QImage &actual, const QImage &expected, const QRegion &visible) {
  if (actual.size() != expected.size())
    return "size " + std::to_string(actual.width()) + "x" + std::to_string(actual.height()) + " instead of " +
           std::to_string(expected.width()) + "x" + std::to_string(expected.height());
  for (int y = 0; y < actual.height(); ++y)
    for (int x = 0; x < actual.width(); ++x)
      if (visible.contains(QPoint(x, y)) && actual.pixel(x, y) != expected.pixel(x, y))
        return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") is " +
               QColor(actual.pixel(x, y)).name().toStdString() + ", expected " +
               QColor(expected.pixel(x, y)).name().toStdString();
  return std::nullopt;
}

// A face file with soft edges and half-transparent parts: every alpha value from 0 to 255.
QString writeSoftFace(const QString &folder, QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  QRadialGradient gradient(QPointF(size.width() / 2.0, size.height() / 2.0), size.width() / 2.0);
  gradient.setColorAt(0.0, QColor(255, 240, 0, 255));
  gradient.setColorAt(0.6, QColor(20, 90, 200, 140));
  gradient.setColorAt(1.0, QColor(200, 0, 80, 0));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(gradient);
  painter.setPen(QPen(QColor(0, 0, 0, 200), 7));
  painter.drawEllipse(QRectF(QPointF(4, 4), QSizeF(size) - QSizeF(8, 8)));
  painter.end();
  const QString path = folder + QStringLiteral("/soft%1x%2.png").arg(size.width()).arg(size.height());
  image.save(path, "PNG");
  return path;
}

constexpr int SoftSquare = -100;  // face file 300 × 300
constexpr int SoftOblong = -101;  // face file 250 × 170

struct DialCase {
  int size;
  int face;  // built-in index or one of the soft face files
};

std::string caseName(const testing::TestParamInfo<DialCase> &info) {
  const int face = info.param.face;
  const std::string faceName = face == SoftSquare   ? "softFile"
                               : face == SoftOblong ? "oblongFile"
                                                    : "face" + std::to_string(face);
  return "size" + std::to_string(info.param.size) + "_" + faceName;
}

class DialPaintTest : public ClockFixture, public testing::WithParamInterface<DialCase> {
protected:
  // The window shown in analog mode at `size` with the face of the case, at 09:11:55.
  void showDial(const DialCase &c) {
    showAndStart();
    if (c.face == SoftSquare || c.face == SoftOblong)
      settings().change([&](SettingValues &v) {
        v.faceFile = writeSoftFace(home_.path(), c.face == SoftSquare ? QSize(300, 300) : QSize(250, 170))
                         .toStdString();
      });
    else
      settings().change([&](SettingValues &v) { v.clockFace = c.face; });
    QAction *size = c.size == ClockSizeBig      ? child<QAction>(window_->menu(), "bigAction")
                    : c.size == ClockSizeMedium ? child<QAction>(window_->menu(), "mediumAction")
                                                : child<QAction>(window_->menu(), "smallAction");
    size->trigger();
    child<QAction>(window_->menu(), "analogOnAction")->trigger();
    at(9, 11, 55);
    program_->tick();
    program_->tick();  // the dial's size first, its shape at the next paint
    ASSERT_EQ(window_->size(), QSize(c.size, c.size));
    face_ = child<FacePicture>(window_, "dial")->picture();
  }

  QColor back() const { return window_->palette().color(QPalette::Window); }

  void expectShows(QTime time, const std::string &when) {
    const auto wrong =
        difference(shown(*window_), referenceDial(settings().values(), GetParam().size, face_, back(), time),
                   window_->mask());
    EXPECT_FALSE(wrong) << when << ": " << wrong.value_or("");
  }

  QImage face_;
};

// Each property below runs over the cases where what it checks can differ.

class DialFrames : public DialPaintTest {};

// Second by second across a minute and an hour-hand step (the hour hand moves at 09:12): every
// frame on the screen is the full drawing of its moment.
TEST_P(DialFrames, EverySecondShowsTheFullDrawingOfItsMoment) {
  showDial(GetParam());
  ASSERT_TRUE(errors_.isEmpty()) << errors_.join("; ").toStdString();
  for (QTime t(9, 11, 55); t <= QTime(9, 12, 6); t = t.addSecs(1)) {
    at(t.hour(), t.minute(), t.second());
    program_->tick();
    expectShows(t, t.toString().toStdString());
  }
  // A jump (the clock set forward) moves all hands at once.
  at(15, 47, 12);
  program_->tick();
  expectShows(QTime(15, 47, 12), "after a jump to 15:47:12");
}

// A frame goes wrong where the dial is composed (the face stretched over the back colour) or
// where a tick repaints (the hands' old and new places). The built-in faces are all stretched the
// same way (a 225-pixel picture, alpha 0 or 255, painted in bands), so one of them, at each size:
// the hands' ends and their repaint boxes scale with the dial and round differently at each. The
// face files take the other ways: the square one shrunk more than twofold on the small dial, which
// Qt scales itself; the oblong one on the big dial, painted in bands with one scale across and
// another down, through every alpha value.
INSTANTIATE_TEST_SUITE_P(SizesAndFaces, DialFrames,
                         testing::Values(DialCase{ClockSizeSmall, 0}, DialCase{ClockSizeMedium, 0},
                                         DialCase{ClockSizeBig, 0}, DialCase{ClockSizeSmall, SoftSquare},
                                         DialCase{ClockSizeBig, SoftOblong}),
                         caseName);

class DialRepaints : public DialPaintTest {};

// The hands are part of the dial's painting: the window painted again between two ticks, whole or
// in part (uncovered, a menu closed over it), still shows them.
TEST_P(DialRepaints, HandsSurviveRepaintsBetweenTicks) {
  showDial(GetParam());
  at(10, 10, 30);
  program_->tick();
  window_->repaint();
  expectShows(QTime(10, 10, 30), "after a full repaint");
  child<FacePicture>(window_, "dial")
      ->repaint(QRect(GetParam().size / 2 - 20, GetParam().size / 2 - 20, 30, 40));
  window_->repaint(QRect(0, 0, GetParam().size / 2, GetParam().size / 3));
  expectShows(QTime(10, 10, 30), "after partial repaints");
}

// The hands are drawn the same way over any face, so one face; every size, as which hands reach
// into the rectangles repainted depends on the dial's size.
INSTANTIATE_TEST_SUITE_P(Sizes, DialRepaints,
                         testing::Values(DialCase{ClockSizeSmall, 0}, DialCase{ClockSizeMedium, 0},
                                         DialCase{ClockSizeBig, 0}),
                         caseName);

class DialRim : public DialPaintTest {};

// A face with an outer ring reaches the window's round edge: the rim shows the ring, not a ring of
// back colour outside it (a light ring around the dial on a dark desktop).
TEST_P(DialRim, NoBackColourShowsOutsideTheOuterRing) {
  const DialCase &c = GetParam();
  showDial(c);
  settings().change([](SettingValues &v) { v.backColor = 0x0000FF00; });  // green, in no face
  const QImage image = shown(*window_);
  int rim = 0, bare = 0;
  long green = 0;
  for (const QRect &band : window_->mask()) {
    for (int y = band.top(); y <= band.bottom(); ++y) {
      for (const int x : {band.left(), band.right()}) {
        ++rim;
        // More than half the back colour: the ring does not reach this pixel.
        const QColor p = image.pixelColor(x, y);
        bare += p.green() - std::max(p.red(), p.blue()) > 128;
        green += p.green() - std::max(p.red(), p.blue());
      }
    }
  }
  EXPECT_GT(rim, c.size);
  // A few pixels where the shape's edge steps out (at the four points of the compass) may show
  // some back colour; before the rings reached the edge, nearly every rim pixel was back colour.
  EXPECT_LE(bare, rim / 50) << "of " << rim << " rim pixels";
  EXPECT_LT(double(green) / rim, 32.0) << "the rim's mean excess of green";
}

// Every face with an outer ring (4 and 7 have none). Whether a ring covers the shape's edge
// depends on its width and radius in pixels: on the small dial the ring is thinnest (a ring made
// thinner shows the back colour there first); the big dial is shrunk the least, so a ring drawn
// too small leaves the widest gap there.
INSTANTIATE_TEST_SUITE_P(SizesAndFaces, DialRim, testing::ValuesIn([] {
                           std::vector<DialCase> cases;
                           for (const int size : {ClockSizeSmall, ClockSizeBig})
                             for (const int face : {0, 1, 2, 3, 5, 6, 8, 9})
                               cases.push_back({size, face});
                           return cases;
                         }()),
                         caseName);

using DialPaint = ClockFixture;

// A new back colour, hand colour, face or size is shown at once, and at the next second too.
TEST_F(DialPaint, ChangesOfColourFaceAndSizeAreShownWhole) {
  showAndStart();
  child<QAction>(window_->menu(), "bigAction")->trigger();
  child<QAction>(window_->menu(), "analogOnAction")->trigger();
  at(3, 0, 0);
  program_->tick();
  program_->tick();
  const auto expect = [&](QTime time, const std::string &when) {
    const QImage face = child<FacePicture>(window_, "dial")->picture();
    const QColor back = window_->palette().color(QPalette::Window);
    const auto wrong = difference(shown(*window_),
                                  referenceDial(settings().values(), settings()->clockSize, face, back, time),
                                  window_->mask());
    EXPECT_FALSE(wrong) << when << ": " << wrong.value_or("");
  };

  settings().change([](SettingValues &v) { v.backColor = 0x00336699; });
  QCoreApplication::processEvents();
  expect(QTime(3, 0, 0), "new back colour");
  settings().change([&](SettingValues &v) { v.colorSecond = 0x0000FF00; });
  QCoreApplication::processEvents();
  expect(QTime(3, 0, 0), "new second hand colour");
  settings().change([&](SettingValues &v) { v.clockFace = 6; });
  QCoreApplication::processEvents();
  expect(QTime(3, 0, 0), "face 6");
  at(3, 0, 1);
  program_->tick();
  expect(QTime(3, 0, 1), "the next second on face 6");
  child<QAction>(window_->menu(), "smallAction")->trigger();
  at(3, 0, 2);
  program_->tick();
  expect(QTime(3, 0, 2), "small dial");
}

// Digital mode: what each tick leaves on the screen is what a full repaint of the window gives.
TEST_F(DialPaint, DigitalTicksLeaveTheFullDrawing) {
  showAndStart();
  for (const QTime t : {QTime(9, 59, 58), QTime(9, 59, 59), QTime(10, 0, 0), QTime(10, 0, 1)}) {
    at(t.hour(), t.minute(), t.second());
    program_->tick();
    const QImage afterTick = shown(*window_);
    window_->repaint();
    const auto wrong = difference(afterTick, shown(*window_), window_->mask());
    EXPECT_FALSE(wrong) << t.toString().toStdString() << ": " << wrong.value_or("");
  }
  EXPECT_EQ(child<QLabel>(window_, "timeLabel")->text(), "10:00:01");
}

// The process's threads, by their ids.
QStringList threads() {
  return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// Composing the dial (every size and built-in face, a face file) and ticking starts no thread:
// Qt's thread pool stays unused. (Threads may end meanwhile; none may begin.)
TEST_F(DialPaint, NoThreadIsStartedToDrawTheDial) {
  showAndStart();
  child<QAction>(window_->menu(), "analogOnAction")->trigger();
  at(8, 20, 40);
  program_->tick();
  program_->tick();
  // The pool's idle threads, left by earlier work in this process, end here; any new one would
  // show in the count.
  const QString file = writeSoftFace(home_.path(), QSize(300, 300));
  QThreadPool::globalInstance()->waitForDone();
  const QStringList before = threads();
  for (QAction *size :
       {child<QAction>(window_->menu(), "smallAction"), child<QAction>(window_->menu(), "mediumAction"),
        child<QAction>(window_->menu(), "bigAction")}) {
    size->trigger();
    for (int face = -1; face <= FaceCount; ++face) {
      if (face == FaceCount)
        settings().change([&](SettingValues &v) { v.faceFile = file.toStdString(); });
      else
        settings().change([&](SettingValues &v) { v.clockFace = face; });
      window_->repaint();
      at(8, 20, 41 + face);
      program_->tick();
    }
    settings().change([](SettingValues &v) { v.faceFile.clear(); });
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join("; ").toStdString();
  for (const QString &thread : threads())
    EXPECT_TRUE(before.contains(thread)) << "thread " << thread.toStdString() << " started";
}

}  // namespace
