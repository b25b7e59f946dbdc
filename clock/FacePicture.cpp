#include "clock/FacePicture.h"

#include "app/ErrorReport.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <stdexcept>

#include <sys/stat.h>

namespace pendrel {

namespace {

// Picture formats of face files, chosen by the file's extension.
QByteArray pictureFormatForExtension(const QString &suffix) {
  const QString s = suffix.toLower();
  if (s == QLatin1String("jpg") || s == QLatin1String("jpeg"))
    return "jpeg";
  if (s == QLatin1String("tif") || s == QLatin1String("tiff"))
    return "tiff";
  const QByteArray format = s.toLatin1();
  if (!format.isEmpty() && QImageReader::supportedImageFormats().contains(format))
    return format;
  return {};
}

}  // namespace

QImage loadFacePictureFile(const std::string &path) {
  const QString file = QString::fromStdString(path);
  const QFileInfo info(file);
  if (!info.exists())
    throw std::runtime_error("Unable to open file \"" + path + "\"");
  // Only a regular file is read: a FIFO would block the clock, a device never ends.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    throw std::runtime_error("Cannot open file \"" + path + "\". " +
                             (S_ISDIR(st.st_mode) ? "Is a directory" : "Not a regular file"));
  const QByteArray format = pictureFormatForExtension(info.suffix());
  if (format.isEmpty())
    throw std::runtime_error("Unknown picture file extension (." + info.suffix().toStdString() +
                             ")");
  QImageReader reader(file, format);
  reader.setDecideFormatFromContent(false);
  QImage image = reader.read();
  if (image.isNull())
    throw std::runtime_error("Cannot read picture file \"" + path +
                             "\": " + reader.errorString().toStdString());
  return image.convertToFormat(QImage::Format_ARGB32);
}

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
