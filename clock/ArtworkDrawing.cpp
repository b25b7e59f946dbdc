/*
 * Renders an SVG into a square image; drawFace then hardens soft edges, leaving each pixel fully
 * opaque or fully clear.
 */
#include "clock/ArtworkDrawing.h"

#include <QPainter>
#include <QSvgRenderer>

#include <stdexcept>

namespace pendrel {

QImage drawSvg(const QString &path, int size) {
  QSvgRenderer renderer(path);
  if (!renderer.isValid())
    throw std::runtime_error("Built-in picture " + path.toStdString() + " could not be read");
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage is uninitialised, so undrawn pixels would hold garbage.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  renderer.render(&painter, QRectF(0, 0, size, size));
  painter.end();
  return image;
}

QImage drawFace(const QString &path, int size) {
  // Undoes the premultiplying, so a half-clear white edge becomes opaque white, not grey.
  QImage image = drawSvg(path, size).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    // Alpha 128 becomes 255; 127 clears the whole pixel, colour included.
    for (int x = 0; x < image.width(); ++x)
      line[x] = qAlpha(line[x]) >= 128 ? (line[x] | 0xFF000000u) : 0u;
  }
  return image;
}

}  // namespace pendrel
