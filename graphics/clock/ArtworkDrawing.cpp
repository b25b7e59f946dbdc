#include "graphics/clock/ArtworkDrawing.h"

#include <QPainter>
#include <QSvgRenderer>

#include <stdexcept>

namespace pendrel {

QImage drawSvg(const QString &path, QSize size) {
  QSvgRenderer renderer(path);
  if (!renderer.isValid())
    throw std::runtime_error("Built-in picture " + path.toStdString() + " could not be read");
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // In bands of rows: Qt's raster engine hands a fill of 96 spans or more (a disc of 48 pixels
  // already) to its thread pool, whose threads would then stay in the program. The clip leaves
  // every pixel as one drawing would make it.
  constexpr int BandRows = 16;
  for (int y = 0; y < size.height(); y += BandRows) {
    painter.setClipRect(QRect(0, y, size.width(), BandRows));
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
  }
  painter.end();
  return image;
}

QImage drawSvg(const QString &path, int size) { return drawSvg(path, QSize(size, size)); }

QImage drawFace(const QString &path, int size) {
  // Un-premultiplied here, pixel by pixel, rather than by QImage::convertToFormat, which hands a
  // large picture to Qt's thread pool (a face drawn for a 2x screen is 400 pixels square).
  QImage image = drawSvg(path, size);
  for (int y = 0; y < image.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      line[x] = qAlpha(line[x]) >= 128 ? (qUnpremultiply(line[x]) | 0xFF000000u) : 0u;
  }
  image.reinterpretAsFormat(QImage::Format_ARGB32);
  return image;
}

}  // namespace pendrel
