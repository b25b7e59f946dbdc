#pragma once
// The dial picture: draws its picture stretched to its own size with the picture's transparency,
// then whatever the owner paints over it (the hands).

#include "clock/FacePictureFile.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <string>

namespace pendrel {

class FacePicture : public QWidget {
  Q_OBJECT
public:
  explicit FacePicture(QWidget *parent = nullptr);

  const QImage &picture() const { return picture_; }
  void setPicture(const QImage &picture);

  // Painted over the picture on every paint.
  void setOverlay(std::function<void(QPainter &)> overlay) { overlay_ = std::move(overlay); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QImage picture_;
  // The picture stretched to the widget's size, made again only when the picture or the size changes.
  QImage stretched_;
  std::function<void(QPainter &)> overlay_;
};

}  // namespace pendrel
