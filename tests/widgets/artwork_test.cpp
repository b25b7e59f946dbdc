#include "ui/clock/Artwork.h"
#include "graphics/clock/ArtworkDrawing.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

using namespace pendrel;

namespace {

constexpr double Centre = FacePictureSize / 2.0;

// Distance of a pixel's middle from the dial centre.
double radius(int x, int y) { return std::hypot(x + 0.5 - Centre, y + 0.5 - Centre); }

int opaqueCount(const QImage &image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      count += qAlpha(image.pixel(x, y)) != 0;
  return count;
}

class Face : public ::testing::TestWithParam<int> {};

TEST_P(Face, IsA225SquareArgb32Picture) {
  const QImage face = faceImage(GetParam());
  EXPECT_EQ(face.width(), 225);
  EXPECT_EQ(face.height(), 225);
  EXPECT_EQ(face.format(), QImage::Format_ARGB32);
}

TEST_P(Face, PixelsAreEitherFullyTransparentOrFullyOpaque) {
  const QImage face = faceImage(GetParam());
  for (int y = 0; y < face.height(); ++y) {
    for (int x = 0; x < face.width(); ++x) {
      const QRgb p = face.pixel(x, y);
      const int a = qAlpha(p);
      ASSERT_TRUE(a == 0 || a == 255) << "alpha " << a << " at " << x << "," << y;
      if (a == 0) {
        ASSERT_EQ(p, 0u) << "transparent pixel keeps a colour at " << x << "," << y;
      }
    }
  }
}

// Outside the dial a face is transparent; face 6 is an opaque white square, whose corners the
// round window cuts off, so no back colour shows along its rim.
TEST_P(Face, IsTransparentOutsideTheDialButFaceSixIsASquare) {
  const QImage face = faceImage(GetParam());
  const bool square = GetParam() == 6;
  for (const QPoint corner : {QPoint(0, 0), QPoint(224, 0), QPoint(0, 224), QPoint(224, 224)})
    EXPECT_EQ(qAlpha(face.pixel(corner)), square ? 255 : 0) << corner.x() << "," << corner.y();
  for (int y = 0; y < face.height(); ++y) {
    for (int x = 0; x < face.width(); ++x) {
      if (radius(x, y) > Centre + 1.0) {
        ASSERT_EQ(qAlpha(face.pixel(x, y)), square ? 255 : 0) << "outside the dial at " << x << "," << y;
      }
    }
  }
}

// Between the centre mark and the numerals the dial shows the back colour, except on the
// white face 6.
TEST_P(Face, InsideIsTransparentExceptOnTheWhiteFace) {
  const int index = GetParam();
  const QImage face = faceImage(index);
  int opaque = 0, whiteish = 0, total = 0;
  for (int y = 0; y < face.height(); ++y) {
    for (int x = 0; x < face.width(); ++x) {
      const double r = radius(x, y);
      if (r < 14 || r > 45)
        continue;
      const QRgb p = face.pixel(x, y);
      ++total;
      opaque += qAlpha(p) == 255;
      whiteish += qAlpha(p) == 255 && qRed(p) >= 240 && qGreen(p) >= 240 && qBlue(p) >= 240;
    }
  }
  if (index == 6) {
    EXPECT_EQ(whiteish, total);
  } else {
    EXPECT_EQ(opaque, 0);
  }
}

// The rings, marks and numerals are really there, and no face is a filled disc (face 6 is
// white with dark marks on it).
TEST_P(Face, HasMarksButIsNotFilled) {
  const int index = GetParam();
  const QImage face = faceImage(index);
  const int disc = static_cast<int>(std::numbers::pi * Centre * Centre);
  const int opaque = opaqueCount(face);
  EXPECT_GT(opaque, disc / 25);
  if (index != 6) {
    EXPECT_LT(opaque, disc * 3 / 4);
  }
  int dark = 0;
  for (int y = 0; y < face.height(); ++y)
    for (int x = 0; x < face.width(); ++x)
      dark += qAlpha(face.pixel(x, y)) == 255 && qGray(face.pixel(x, y)) < 100;
  EXPECT_GT(dark, disc / 50) << "dark marks";
}

// The ring and marks are centred: the opaque pixels of the outer zone (rings, ticks, bands)
// balance around the dial centre, left against right and top against bottom.
TEST_P(Face, OuterZoneIsCentred) {
  const QImage face = faceImage(GetParam());
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = 0; y < face.height(); ++y) {
    for (int x = 0; x < face.width(); ++x) {
      if (radius(x, y) < 100 || qAlpha(face.pixel(x, y)) == 0)
        continue;
      sx += x + 0.5;
      sy += y + 0.5;
      ++n;
    }
  }
  ASSERT_GT(n, 0);
  EXPECT_NEAR(sx / n, Centre, 1.0);
  EXPECT_NEAR(sy / n, Centre, 1.0);
}

// The faces are drawn at build time: what the program carries is the SVG picture as drawn now.
TEST_P(Face, IsItsSvgPictureAsDrawn) {
  const QString svg = QStringLiteral(":/face-sources/face%1.svg").arg(GetParam());
  EXPECT_EQ(faceImage(GetParam()), drawFace(svg, FacePictureSize));
}

INSTANTIATE_TEST_SUITE_P(AllFaces, Face, ::testing::Range(0, FaceCount));

TEST(Faces, AreAllDifferent) {
  for (int a = 0; a < FaceCount; ++a)
    for (int b = a + 1; b < FaceCount; ++b)
      EXPECT_NE(faceImage(a), faceImage(b)) << "faces " << a << " and " << b;
}

TEST(Faces, IndexPastTheListThrowsTheListIndexError) {
  for (const int index : {10, 11, 1000}) {
    try {
      faceImage(index);
      ADD_FAILURE() << "no error for index " << index;
    } catch (const std::out_of_range &error) {
      EXPECT_EQ(std::string(error.what()), "List index (" + std::to_string(index) + ") out of bounds");
    }
  }
}

TEST(Faces, NegativeIndexGivesAnEmptyPicture) {
  for (const int index : {-1, -7}) {
    const QImage face = faceImage(index);
    EXPECT_EQ(face.size(), QSize(225, 225));
    EXPECT_EQ(face.format(), QImage::Format_ARGB32);
    EXPECT_EQ(opaqueCount(face), 0) << index;
  }
}

class Icon : public ::testing::TestWithParam<int> {};

TEST_P(Icon, IsA16SquareWithTransparency) {
  const QPixmap icon = menuIcon(GetParam());
  ASSERT_EQ(icon.size(), QSize(16, 16));
  EXPECT_TRUE(icon.hasAlphaChannel());
  const QImage image = icon.toImage();
  const int opaque = opaqueCount(image);
  EXPECT_GT(opaque, 30) << "icon is (almost) empty";
  EXPECT_LT(opaque, 16 * 16) << "icon has no transparent pixel";
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

// On a 2x screen the menu draws the icon from a picture of 32 device pixels made from the SVG, not
// the 16-pixel picture blown up: its edges are as fine as at 1x.
TEST_P(Icon, IsDrawnAtEachScaleFromItsSvg) {
  const QIcon icon = scalableMenuIcon(GetParam());
  for (const qreal scale : {1.0, 1.5, 2.0}) {
    SCOPED_TRACE(scale);
    const QPixmap pixmap = icon.pixmap(QSize(IconSize, IconSize), scale);
    const int pixels = qRound(IconSize * scale);
    ASSERT_EQ(pixmap.size(), QSize(pixels, pixels));
    const QImage sharp = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    if (scale == 1.0) {
      EXPECT_EQ(sharp, menuIcon(GetParam()).toImage().convertToFormat(QImage::Format_ARGB32));
      continue;
    }
    const QImage blownUp = menuIcon(GetParam())
                               .toImage()
                               .scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_ARGB32);
    EXPECT_NE(sharp, blownUp);
  }
}

INSTANTIATE_TEST_SUITE_P(AllIcons, Icon, ::testing::Range(0, IconCount));

// Average colour of the clearly visible pixels of an icon.
QColor meanColour(int index) {
  const QImage image = menuIcon(index).toImage().convertToFormat(QImage::Format_ARGB32);
  double r = 0, g = 0, b = 0;
  int n = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const QRgb p = image.pixel(x, y);
      if (qAlpha(p) < 200)
        continue;
      r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
    }
  }
  if (n == 0)
    return {};
  return QColor(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n));
}

TEST(Icons, ShowWhatTheMenuNeeds) {
  const QColor cross = meanColour(0);
  EXPECT_GT(cross.red(), 2 * cross.green()) << "the close cross is red";
  EXPECT_GT(cross.red(), 2 * cross.blue());
  EXPECT_LT(meanColour(8).lightness(), 100) << "the dial icon is dark";
  const QColor info = meanColour(6);
  EXPECT_GT(info.blue(), info.red()) << "the information sign is blue";

  // The dots of the opacity icon fade from the top-left to the bottom-right.
  const QImage dots = menuIcon(3).toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_LT(qGray(dots.pixel(2, 2)) + 60, qGray(dots.pixel(14, 14)));

  // The colour icon shows several different colours.
  const QImage grid = menuIcon(2).toImage().convertToFormat(QImage::Format_ARGB32);
  QList<QRgb> colours;
  for (int y = 3; y < 16; y += 5)
    for (int x = 3; x < 16; x += 5)
      if (!colours.contains(grid.pixel(x, y)))
        colours.append(grid.pixel(x, y));
  EXPECT_GE(colours.size(), 6);
}

TEST(Icons, IndexOutsideTheListThrows) {
  for (const int index : {-1, 10}) {
    try {
      menuIcon(index);
      ADD_FAILURE() << "no error for index " << index;
    } catch (const std::out_of_range &error) {
      EXPECT_EQ(std::string(error.what()), "List index (" + std::to_string(index) + ") out of bounds");
    }
  }
}

}  // namespace

// The program's icon is drawn at build time at the sizes the window carries, as its SVG draws.
TEST(ApplicationIcon, IsItsSvgPictureAtEachSize) {
  const QIcon icon = applicationIcon();
  for (const int pixels : {16, 32, 48}) {
    SCOPED_TRACE(pixels);
    const QImage shown = icon.pixmap(QSize(pixels, pixels)).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage drawn =
        drawSvg(QStringLiteral(":/pictures/pendrel.svg"), pixels).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), QSize(pixels, pixels));
    EXPECT_EQ(shown, drawn);
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0) << "transparent at the corner";
    EXPECT_EQ(qAlpha(shown.pixel(pixels / 2, pixels / 2)), 255) << "opaque in the middle";
  }
}
