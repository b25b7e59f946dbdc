// Arbitrary bytes as a face picture file, its extension picked by the first byte: reading it
// either fails with an error naming the file or gives a picture of at most the kept size.

#include "graphics/clock/FacePictureFile.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

void check(bool condition) {
  if (!condition)
    std::abort();
}

QTemporaryDir *folder = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  // The image plugins (tiff, webp ...) are found through the application object.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new QGuiApplication(*argc, *argv);
  folder = new QTemporaryDir;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 1)
    return 0;
  static const char *const extensions[] = {"png",  "bmp",  "gif", "jpg", "jpeg", "ico", "tif",
                                           "tiff", "webp", "xpm", "PNG", "txt",  "svg", "svgz"};
  const std::string path =
      folder->filePath(QStringLiteral("face.")).toStdString() + extensions[data[0] % std::size(extensions)];
  std::FILE *file = std::fopen(path.c_str(), "wb");
  check(file != nullptr);
  std::fwrite(data + 1, 1, size - 1, file);
  std::fclose(file);
  try {
    const QImage image = pendrel::loadFacePictureFile(path);
    check(!image.isNull());
    check(image.width() <= pendrel::MaxFacePictureSide && image.height() <= pendrel::MaxFacePictureSide);
    check(image.format() == QImage::Format_ARGB32);
  } catch (const std::runtime_error &e) {
    check(std::string(e.what()).find(path) != std::string::npos ||
          std::string(e.what()).rfind("Unknown picture file extension", 0) == 0);
  }
  std::remove(path.c_str());
  return 0;
}
