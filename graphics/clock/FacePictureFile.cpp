#include "clock/FacePictureFile.h"

#include "clock/PngRows.h"

#include <QFileInfo>
#include <QImageReader>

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
  if (st.st_size > MaxFacePictureFileSize)
    throw std::runtime_error("Cannot read picture file \"" + path + "\": larger than " +
                             std::to_string(MaxFacePictureFileSize / (1024 * 1024)) + " MB");
  const QByteArray format = pictureFormatForExtension(info.suffix());
  if (format.isEmpty())
    throw std::runtime_error("Unknown picture file extension (." + info.suffix().toStdString() +
                             ")");
  QImageReader reader(file, format);
  reader.setDecideFormatFromContent(false);
  const QSize full = reader.size();
  if (full.isValid() && qint64(full.width()) * full.height() > MaxFacePicturePixels)
    throw std::runtime_error("Cannot read picture file \"" + path + "\": " +
                             std::to_string(full.width()) + " x " + std::to_string(full.height()) +
                             " pixels is larger than the " +
                             std::to_string(MaxFacePicturePixels / 1000000) + " megapixels a face may have");
  // A PNG is shrunk as it is read, a row at a time: of any size and depth it takes little memory.
  // One the row reader cannot take (interlaced, damaged) goes to Qt's reader as other formats do.
  if (format == "png") {
    std::string error;
    const QImage shrunk = readPngShrunk(path, MaxFacePictureSide, error);
    if (!shrunk.isNull())
      return shrunk;
  }
  // Qt decodes the whole picture first; up to the largest face that is some 400 MB.
  reader.setAllocationLimit(MaxDecodingMegabytes);
  // The dial shows at most a few hundred pixels and stretches the picture anyway: a larger
  // picture is decoded (or scaled right after decoding) to at most that, so it does not stay in
  // memory at full size.
  if (full.isValid() && (full.width() > MaxFacePictureSide || full.height() > MaxFacePictureSide))
    reader.setScaledSize(full.boundedTo(QSize(MaxFacePictureSide, MaxFacePictureSide)));
  QImage image = reader.read();
  if (image.isNull())
    throw std::runtime_error("Cannot read picture file \"" + path +
                             "\": " + reader.errorString().toStdString());
  // Some readers cannot tell the size before decoding (or ignore the scaled size): scale after.
  if (image.width() > MaxFacePictureSide || image.height() > MaxFacePictureSide)
    image = image.scaled(image.size().boundedTo(QSize(MaxFacePictureSide, MaxFacePictureSide)),
                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace pendrel
