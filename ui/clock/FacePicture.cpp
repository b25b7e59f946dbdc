#include "ui/clock/FacePicture.h"

#include "core/clock/DialGeometry.h"
#include "ui/common/ErrorReport.h"

#include <QPaintEvent>
#include <QPainter>

namespace pendrel {

// Not marked opaque, although the composed picture covers every pixel: a repaint of the window
// must repaint the dial too (Qt leaves opaque children out of it).
FacePicture::FacePicture(QWidget *parent) : QWidget(parent) {}

void FacePicture::setPicture(const QImage &picture, Redraw redraw) {
  picture_ = picture;
  redraw_ = std::move(redraw);
  composed_ = QImage();  // a redrawn picture has the same size and key: start afresh
  update();
}

namespace {

// Qt's raster engine hands a fill of 96 spans (rows, mostly) or more to its thread pool: drawing
// in bands of fewer rows keeps the work on this thread and draws the same pixels.
constexpr int BandRows = 16;

template <typename Draw>
void drawInBands(QPainter &painter, QSize size, const Draw &draw) {
  for (int y = 0; y < size.height(); y += BandRows) {
    painter.resetTransform();
    painter.setClipRect(QRect(0, y, size.width(), BandRows));
    draw();
  }
}

// The picture stretched to `size` as QImage::scaled() does it smoothly, with the same pixels. For
// the pictures a face is made of (ARGB32, shrunk to no less than half) Qt paints the stretched
// picture into a transparent one, in one piece; this paints it in bands. Other cases are left to
// Qt (a face file shrunk more than twofold, which Qt scales by another method).
QImage stretched(const QImage &picture, QSize size) {
  const bool paintedByQt = picture.format() == QImage::Format_ARGB32 && size.width() * 2 >= picture.width() &&
                           size.height() * 2 >= picture.height();
  if (!paintedByQt || picture.size() == size)
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QImage result(size, picture.format());
  result.fill(0);
  QPainter painter(&result);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QTransform scale =
      QTransform::fromScale(qreal(size.width()) / picture.width(), qreal(size.height()) / picture.height());
  drawInBands(painter, size, [&] {
    painter.setTransform(scale);
    painter.drawImage(QPoint(0, 0), picture);
  });
  return result;
}

}  // namespace

const QImage &FacePicture::composed() {
  const QImage &face = picture_;
  const QColor back = palette().color(backgroundRole());
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  if (composed_.size() == pixels && composed_.devicePixelRatio() == ratio && composedBack_ == back &&
      composedPicture_ == face.cacheKey())
    return composed_;
  // The same drawing as painting the back colour and then the stretched picture over it, done
  // once: the dial is then copied, not blended, at every paint.
  QImage image(pixels, QImage::Format_RGB32);
  image.fill(back);
  if (!face.isNull() && !pixels.isEmpty()) {
    const QImage top = stretched(ratio != 1 && redraw_ ? redraw_(pixels) : face, pixels);
    QPainter painter(&image);
    drawInBands(painter, pixels, [&] { painter.drawImage(0, 0, top); });
  }
  image.setDevicePixelRatio(ratio);
  composed_ = image;
  composedBack_ = back;
  composedPicture_ = face.cacheKey();
  return composed_;
}

void FacePicture::paintEvent(QPaintEvent *event) {
  guarded([&] {
    const QImage &dial = composed();
    QPainter painter(this);
    // One rectangle at a time: into a rectangular clip Qt's raster engine copies the opaque
    // picture and draws the hands directly. Under a clip of any other shape (the dial's circle)
    // it takes a path that, from 96 rows on, hands parts of the work to its thread pool.
    const qreal ratio = dial.devicePixelRatio();
    for (const QRect &area : event->region()) {
      painter.setClipRect(area);
      painter.drawImage(QRectF(area), dial,
                        QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
      if (overlay_)
        overlay_(painter, area);
    }
  });
}

void FacePicture::repaintArea(const QRegion &area) {
  if (area.isEmpty())
    return;
  const qreal ratio = devicePixelRatioF();
  if (ratio != stepRatio_) {
    stepRatio_ = ratio;
    step_ = wholeDevicePixelStep(ratio);
  }
  if (step_ == 0) {
    repaint();  // no short whole step at this scale
    return;
  }
  if (step_ == 1) {
    repaint(area);
    return;
  }
  // The steps count from the window's corner, where its device pixels start.
  const QPoint origin = mapTo(window(), QPoint(0, 0));
  QRegion aligned;
  for (const QRect &rect : area) {
    const QRect inWindow = rect.translated(origin);
    const MaskRect wide =
        widenedToStep({inWindow.x(), inWindow.y(), inWindow.width(), inWindow.height()}, step_);
    aligned += QRect(wide.x, wide.y, wide.width, wide.height).translated(-origin);
  }
  repaint(aligned);
}

void FacePicture::hideEvent(QHideEvent *event) {
  // In digital mode the dial is hidden for good: its picture need not be kept ready.
  composed_ = QImage();
  QWidget::hideEvent(event);
}

}  // namespace pendrel
