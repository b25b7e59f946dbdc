#pragma once
// The dial picture: draws its picture stretched to its own size over the window's back colour
// (the picture's transparency shows that colour), then whatever the owner paints over it (the
// hands).

#include "clock/FacePictureFile.h"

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

  // The picture; one given by a source is made on first use.
  const QImage &picture() const;
  void setPicture(const QImage &picture);
  // A picture made only when it is first needed (a built-in face is drawn from its artwork, which
  // a clock in digital mode never needs).
  void setPictureSource(std::function<QImage()> source);

  // Painted over the picture on every paint, once for each rectangle of the area being painted
  // (the painter is clipped to it; the rectangle is given too).
  using Overlay = std::function<void(QPainter &, const QRect &)>;
  void setOverlay(Overlay overlay) { overlay_ = std::move(overlay); }

  // What the dial shows without the overlay: the picture stretched to the widget's size over the
  // back colour, opaque. Made again only when the picture, the size or the back colour changes.
  const QImage &composed();

protected:
  void paintEvent(QPaintEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  mutable QImage picture_;
  mutable std::function<QImage()> source_;
  QImage composed_;
  QColor composedBack_;
  qint64 composedPicture_ = 0;
  Overlay overlay_;
};

}  // namespace pendrel
