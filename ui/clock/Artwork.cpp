#include "ui/clock/Artwork.h"

#include "graphics/clock/ArtworkDrawing.h"
#include "graphics/clock/BuiltInFaceImages.h"

#include <QIcon>
#include <QString>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

// The pictures live in this static library's resources. Nothing else refers to the
// generated resource code, so without this call the linker would drop it.
static void initArtworkResources() {
  static const bool done = [] {
    Q_INIT_RESOURCE(pendrel);
    return true;
  }();
  (void)done;
}

namespace pendrel {

namespace {

std::out_of_range indexError(int index) {
  return std::out_of_range("List index (" + std::to_string(index) + ") out of bounds");
}

// The built-in SVG picture at `path` drawn anti-aliased onto a transparent picture of `size` pixels.
QImage renderSvg(const QString &path, QSize size) {
  initArtworkResources();
  return drawSvg(path, size);
}

}  // namespace

QImage faceImage(int index) {
  if (index < 0) {
    QImage empty(FacePictureSize, FacePictureSize, QImage::Format_ARGB32);
    empty.fill(0u);
    return empty;
  }
  if (index >= FaceCount)
    throw indexError(index);
  // Drawn at build time: the picture only points at the program's read-only data.
  static std::array<QImage, FaceCount> cache;
  QImage &face = cache[static_cast<std::size_t>(index)];
  if (face.isNull()) {
    const auto pixels = builtInFaceImages[static_cast<std::size_t>(index)];
    face = QImage(reinterpret_cast<const uchar *>(pixels.data()), FacePictureSize, FacePictureSize,
                  FacePictureSize * 4, QImage::Format_ARGB32);
  }
  return face;
}

QImage faceImage(int index, int pixels) {
  if (index < 0) {
    QImage empty(pixels, pixels, QImage::Format_ARGB32);
    empty.fill(0u);
    return empty;
  }
  if (index >= FaceCount)
    throw indexError(index);
  initArtworkResources();
  return drawFace(QStringLiteral(":/faces/face%1.svg").arg(index), pixels);
}

QImage faceImageForPixels(int index, QSize pixels) {
  // An eighth larger, as the 225-pixel picture is to the big 1x dial: scaled down by a ratio that
  // is no whole fraction, its edges blend over as many shades.
  const int side = std::max(pixels.width(), pixels.height());
  return faceImage(index, side + (side + 7) / 8);
}

QPixmap menuIcon(int index) {
  if (index < 0 || index >= IconCount)
    throw indexError(index);
  // Kept as images: pixmaps must not outlive the application object, static storage does.
  static std::array<QImage, IconCount> cache;
  QImage &icon = cache[static_cast<std::size_t>(index)];
  if (icon.isNull())
    icon = renderSvg(QStringLiteral(":/icons/icon%1.svg").arg(index), QSize(IconSize, IconSize));
  return QPixmap::fromImage(icon);
}

QIcon scalableMenuIcon(int index) {
  if (index < 0 || index >= IconCount)
    throw indexError(index);
  // One picture per scale a screen may use, each drawn from the SVG at its own pixel size, so the
  // icon is as sharp at 1.5x and 2x as at 1x. Kept as images, as above.
  constexpr std::array<qreal, 5> Scales{1.0, 1.25, 1.5, 2.0, 3.0};
  static std::array<std::array<QImage, Scales.size()>, IconCount> cache;
  auto &images = cache[static_cast<std::size_t>(index)];
  QIcon icon;
  for (std::size_t i = 0; i < Scales.size(); ++i) {
    const int pixels = qRound(IconSize * Scales[i]);
    if (images[i].isNull())
      images[i] = renderSvg(QStringLiteral(":/icons/icon%1.svg").arg(index), QSize(pixels, pixels));
    QPixmap pixmap = QPixmap::fromImage(images[i]);
    pixmap.setDevicePixelRatio(Scales[i]);
    icon.addPixmap(pixmap);
  }
  return icon;
}

QIcon applicationIcon() {
  // Drawn at build time: starting the clock draws no SVG. Made afresh at each call (the program
  // asks once): an icon's pixmaps must not outlive the application object.
  QIcon icon;
  for (std::size_t i = 0; i < AppIconCount; ++i) {
    const int pixels = AppIconSizes[i];
    const QImage image(reinterpret_cast<const uchar *>(builtInAppIconImages[i].data()), pixels, pixels,
                       QImage::Format_ARGB32_Premultiplied);
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

QPixmap copyPicture() {
  static QImage picture;
  if (picture.isNull())
    picture = renderSvg(QStringLiteral(":/pictures/copy.svg"), QSize(CopyPictureSize, CopyPictureSize));
  return QPixmap::fromImage(picture);
}

QImage splashPicture() {
  static QImage picture;
  if (picture.isNull())
    picture =
        renderSvg(QStringLiteral(":/pictures/splash.svg"), QSize(SplashPictureWidth, SplashPictureHeight));
  return picture;
}

}  // namespace pendrel
