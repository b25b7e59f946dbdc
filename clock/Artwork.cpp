#include "clock/Artwork.h"

#include "clock/ArtworkDrawing.h"
#include "clock/BuiltInFaceImages.h"

#include <QString>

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

// The SVG picture at `path` of the program's resources, drawn anti-aliased onto a transparent
// square of `size` pixels.
QImage renderSvg(const QString& path, int size) {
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
  if (index >= FaceCount) throw indexError(index);
  // Drawn at build time: the picture only points at the program's read-only data.
  static std::array<QImage, FaceCount> cache;
  QImage& face = cache[static_cast<std::size_t>(index)];
  if (face.isNull()) {
    const auto pixels = builtInFaceImages[static_cast<std::size_t>(index)];
    face = QImage(reinterpret_cast<const uchar*>(pixels.data()), FacePictureSize, FacePictureSize,
                  FacePictureSize * 4, QImage::Format_ARGB32);
  }
  return face;
}

QPixmap menuIcon(int index) {
  if (index < 0 || index >= IconCount) throw indexError(index);
  // Kept as images: pixmaps must not outlive the application object, static storage does.
  static std::array<QImage, IconCount> cache;
  QImage& icon = cache[static_cast<std::size_t>(index)];
  if (icon.isNull()) icon = renderSvg(QStringLiteral(":/icons/icon%1.svg").arg(index), IconSize);
  return QPixmap::fromImage(icon);
}

QPixmap copyPicture() {
  static QImage picture;
  if (picture.isNull()) picture = renderSvg(QStringLiteral(":/pictures/copy.svg"), CopyPictureSize);
  return QPixmap::fromImage(picture);
}

}  // namespace pendrel
