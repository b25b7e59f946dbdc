#pragma once
// The dial picture: draws its picture stretched to its own size over the window's back colour
// (the picture's transparency shows that colour), then whatever the owner paints over it (the
// hands).

#include "graphics/clock/FacePictureFile.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>
#include <string>

namespace pendrel {

class FacePicture : public QWidget {
  Q_OBJECT
public:
  explicit FacePicture(QWidget *parent = nullptr);

  // Draws a picture afresh at a size in device pixels (a built-in face from its drawing).
  using Redraw = std::function<QImage(QSize)>;

  const QImage &picture() const { return picture_; }
  // `redraw`, where given, is used instead of stretching `picture` on a screen that has more (or
  // fewer) device pixels than logical ones, so the dial is as sharp there as at 1x.
  void setPicture(const QImage &picture, Redraw redraw = {});

  // Painted over the picture on every paint, once for each rectangle of the area being painted
  // (the painter is clipped to it; the rectangle is given too).
  using Overlay = std::function<void(QPainter &, const QRect &)>;
  void setOverlay(Overlay overlay) { overlay_ = std::move(overlay); }

  // Repaints `area` at once, widened to whole device pixels of the window (see
  // wholeDevicePixelStep).
  void repaintArea(const QRegion &area);

protected:
  void paintEvent(QPaintEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  // What the dial shows without the overlay: the picture stretched to the widget's size in device
  // pixels over the back colour, opaque. Made again only when the picture, the size, the device
  // pixel ratio or the back colour changes.
  const QImage &composed();

  QImage picture_;
  Redraw redraw_;
  QImage composed_;
  QColor composedBack_;
  qint64 composedPicture_ = 0;
  Overlay overlay_;
  qreal stepRatio_ = 0;  // the device pixel ratio step_ was found for
  int step_ = 1;
};

}  // namespace pendrel
