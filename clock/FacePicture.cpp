#include "clock/FacePicture.h"

#include "app/ErrorReport.h"

#include <QPainter>


namespace pendrel {

FacePicture::FacePicture(QWidget *parent) : QWidget(parent) {
  // No background of its own: where the picture is transparent the window's back colour shows.
  setAutoFillBackground(false);
}

void FacePicture::setPicture(const QImage &picture) {
  picture_ = picture;
  stretched_ = QImage();
  update();
}

void FacePicture::paintEvent(QPaintEvent *) {
  guarded([&] {
    QPainter painter(this);
    if (!picture_.isNull()) {
      if (stretched_.size() != size())
        stretched_ = picture_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      painter.drawImage(0, 0, stretched_);
    }
    if (overlay_)
      overlay_(painter);
  });
}

}  // namespace pendrel
