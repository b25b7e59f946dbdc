#include "graphics/clock/FacePictureFile.h"

#include "graphics/clock/PngRows.h"

#include <QFileInfo>
#include <QImageReader>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include <zlib.h>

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

// The size of an SVG (or gzip-packed SVGZ) text and the number of its elements, counted until
// either passes its limit; nothing when the file cannot be read.
struct SvgMeasure {
  std::uint64_t bytes = 0;
  std::uint64_t elements = 0;
};
std::optional<SvgMeasure> measureSvg(const std::string &path) {
  // zlib reads a plain file as it is and a packed one unpacked, so a small SVGZ that unpacks to
  // gigabytes is measured by what it unpacks to.
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr)
    return std::nullopt;
  SvgMeasure measure;
  std::vector<char> buffer(64 * 1024);
  bool afterOpening = false;  // the last byte read was "<"
  int n = 0;
  while ((n = gzread(file, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
    measure.bytes += static_cast<std::uint64_t>(n);
    for (int i = 0; i < n; ++i) {
      const char c = buffer[static_cast<std::size_t>(i)];
      // "<" opens an element unless it closes one, or opens a comment, a declaration or an
      // instruction.
      if (afterOpening && c != '/' && c != '!' && c != '?')
        ++measure.elements;
      afterOpening = c == '<';
    }
    if (measure.bytes > MaxFaceSvgBytes || measure.elements > MaxFaceSvgElements)
      break;
  }
  const bool failed = n < 0;
  gzclose(file);
  if (failed)
    return std::nullopt;
  return measure;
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
  // Measured whether or not Qt has its SVG plugin here (Debian 12 ships it with the library).
  const QString suffix = info.suffix().toLower();
  // Qt draws an SVG on this thread, at a cost that grows with its elements: a face of tens of
  // thousands of shapes would hold the clock for half a minute.
  if (suffix == QLatin1String("svg") || suffix == QLatin1String("svgz")) {
    const std::optional<SvgMeasure> svg = measureSvg(path);
    if (!svg)
      throw std::runtime_error("Cannot read picture file \"" + path + "\"");
    if (svg->bytes > MaxFaceSvgBytes)
      throw std::runtime_error("Cannot read picture file \"" + path + "\": an SVG face may have at most " +
                               std::to_string(MaxFaceSvgBytes / (1024 * 1024)) + " MB of text");
    if (svg->elements > MaxFaceSvgElements)
      throw std::runtime_error("Cannot read picture file \"" + path + "\": an SVG face may have at most " +
                               std::to_string(MaxFaceSvgElements) + " elements");
  }
  const QByteArray format = pictureFormatForExtension(suffix);
  if (format.isEmpty())
    throw std::runtime_error("Unknown picture file extension (." + info.suffix().toStdString() + ")");
  QImageReader reader(file, format);
  reader.setDecideFormatFromContent(false);
  const QSize full = reader.size();
  if (full.isValid() && qint64(full.width()) * full.height() > MaxFacePicturePixels)
    throw std::runtime_error("Cannot read picture file \"" + path + "\": " + std::to_string(full.width()) +
                             " x " + std::to_string(full.height()) + " pixels is larger than the " +
                             std::to_string(MaxFacePicturePixels / 1000000) + " megapixels a face may have");
  // A PNG is shrunk as it is read, a row at a time: of any size and depth it takes little memory.
  // One the row reader cannot take (damaged) goes to Qt's reader as other formats do.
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
