#include "clock/FacePicture.h"

#include "app/ErrorReport.h"

#include <QPainter>

namespace pendrel {

FacePicture::FacePicture(QWidget *parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground, false);
  setAutoFillBackground(false);
}

void FacePicture::setPicture(const QImage &picture) {
  picture_ = picture;
  update();
}

void FacePicture::paintEvent(QPaintEvent *) {
  Guarded([&] {
    QPainter painter(this);
    if (!picture_.isNull()) {
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(rect(), picture_);
    }
    if (overlay_)
      overlay_(painter);
  });
}

}  // namespace pendrel
