// Hostile face pictures and error texts: bounded memory, bounded boxes, messages that say what is
// really wrong.

#include "graphics/clock/FacePictureFile.h"
#include "graphics/clock/PngRows.h"
#include "ui/clock/FacePicture.h"
#include "ui/common/ErrorReport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <png.h>
#include <sys/stat.h>
#include <zlib.h>

using namespace pendrel;

namespace {

std::string loadError(const std::string &path) {
  try {
    loadFacePictureFile(path);
  } catch (const std::exception &e) {
    return e.what();
  }
  return "loaded";
}

TEST(HostileFaceFiles, AreRefusedWithWhatIsReallyWrongOrDecodedSmall) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string base = dir.path().toStdString();

  // A folder and a FIFO named like pictures: refused at once, saying what they are.
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
  ASSERT_EQ(::mkfifo((base + "/pipe.png").c_str(), 0600), 0);
  EXPECT_EQ(loadError(base + "/folder.png"), "Cannot open file \"" + base + "/folder.png\". Is a directory");
  EXPECT_EQ(loadError(base + "/pipe.png"), "Cannot open file \"" + base + "/pipe.png\". Not a regular file");
  EXPECT_EQ(loadError("/dev/null"), "Cannot open file \"/dev/null\". Not a regular file");

  // A picture of 5600 x 5600 pixels (a small file) is kept at no more than the dial can use.
  QImage huge(5600, 5600, QImage::Format_Indexed8);
  huge.setColorCount(2);
  huge.setColor(0, qRgb(255, 255, 255));
  huge.setColor(1, qRgb(0, 0, 0));
  huge.fill(0);
  const std::string hugePath = base + "/huge.png";
  ASSERT_TRUE(huge.save(QString::fromStdString(hugePath)));
  huge = QImage();
  const QImage face = loadFacePictureFile(hugePath);
  EXPECT_EQ(face.size(), QSize(MaxFacePictureSide, MaxFacePictureSide));
  EXPECT_LE(face.sizeInBytes(), 1 << 20);
  // A small picture keeps its own size.
  QImage small(30, 20, QImage::Format_ARGB32);
  small.fill(Qt::red);
  ASSERT_TRUE(small.save(dir.filePath("small.png")));
  EXPECT_EQ(loadFacePictureFile(base + "/small.png").size(), QSize(30, 20));
}

// The CRC-32 of PNG chunks.
quint32 crc32(const QByteArray &bytes) {
  quint32 crc = 0xffffffffu;
  for (const char byte : bytes) {
    crc ^= static_cast<unsigned char>(byte);
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Large PNG pictures, 16 bits a channel among them, are read a row at a time and shrunk; a
// picture beyond the largest a face may be is refused saying so.
TEST(LargeFacePictures, ArePngOfEveryDepthShrunkAsReadOrRefusedBeyondTheLimit) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Case {
    const char *name;
    QImage::Format format;
    QSize size;
  };
  for (const Case &c : {Case{"wide16.png", QImage::Format_RGBA64, QSize(1800, 600)},
                        Case{"wide8.png", QImage::Format_ARGB32, QSize(1800, 600)},
                        Case{"grey16.png", QImage::Format_Grayscale16, QSize(900, 900)}}) {
    SCOPED_TRACE(c.name);
    // Left half red, right half half-transparent blue (grey: dark, then light).
    QImage picture(c.size, c.format);
    picture.fill(Qt::red);
    for (int y = 0; y < c.size.height(); ++y)
      for (int x = c.size.width() / 2; x < c.size.width(); ++x)
        picture.setPixelColor(x, y, QColor(0, 0, 255, 128));
    const QString path = dir.filePath(c.name);
    ASSERT_TRUE(picture.save(path, "PNG"));
    const QImage face = loadFacePictureFile(path.toStdString());
    ASSERT_EQ(face.size(), c.size.boundedTo(QSize(MaxFacePictureSide, MaxFacePictureSide)));
    EXPECT_EQ(face.format(), QImage::Format_ARGB32);
    const QColor left = face.pixelColor(5, face.height() / 2);
    const QColor right = face.pixelColor(face.width() - 5, face.height() / 2);
    const QColor expectLeft = picture.pixelColor(5, c.size.height() / 2);
    const QColor expectRight = picture.pixelColor(c.size.width() - 5, c.size.height() / 2);
    for (const auto &[got, want] : {std::pair{left, expectLeft}, std::pair{right, expectRight}}) {
      EXPECT_NEAR(got.red(), want.red(), 2);
      EXPECT_NEAR(got.green(), want.green(), 2);
      EXPECT_NEAR(got.blue(), want.blue(), 2);
      EXPECT_NEAR(got.alpha(), want.alpha(), 2);
    }
  }

  // A header that says 20000 x 6000 pixels: refused before any decoding, naming the limit.
  QImage small(2, 2, QImage::Format_ARGB32);
  small.fill(Qt::red);
  const QString path = dir.filePath("giant.png");
  ASSERT_TRUE(small.save(path, "PNG"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  const auto be32 = [](quint32 v) {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
  };
  bytes.replace(16, 8, be32(20000) + be32(6000));        // IHDR's width and height
  bytes.replace(29, 4, be32(crc32(bytes.mid(12, 17))));  // its CRC
  file.seek(0);
  file.write(bytes);
  file.close();
  const std::string error = loadError(path.toStdString());
  EXPECT_NE(error.find("20000 x 6000 pixels is larger than the 100 megapixels"), std::string::npos) << error;
}

// `picture` as an 8-bit RGBA PNG, Adam7-interlaced, as some editors and the web save them.
bool saveInterlacedPng(const QImage &picture, const std::string &path) {
  const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
  std::FILE *file = std::fopen(path.c_str(), "wb");
  if (file == nullptr)
    return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows(static_cast<std::size_t>(rgba.height()));
  for (int y = 0; y < rgba.height(); ++y)
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(rgba.constScanLine(y));
  const bool written = [&] {
    if (setjmp(png_jmpbuf(png)))
      return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgba.width()), static_cast<png_uint_32>(rgba.height()),
                 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_interlace_handling(png);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
  }();
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  return written;
}

// An interlaced PNG is read by the row reader too, pass by pass, into the shrunk picture: never
// whole (a 10000 x 10000 one took Qt's reader 816 MB and half a minute).
TEST(LargeFacePictures, InterlacedPngIsShrunkAsReadPassByPass) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const QSize size : {QSize(1800, 600), QSize(7, 5), QSize(1, 1), QSize(451, 3)}) {
    SCOPED_TRACE(size.width());
    // Left half red, right half half-transparent blue.
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < size.height(); ++y)
      for (int x = size.width() / 2; x < size.width(); ++x)
        picture.setPixelColor(x, y, QColor(0, 0, 255, 128));
    const std::string path = dir.filePath("interlaced.png").toStdString();
    ASSERT_TRUE(saveInterlacedPng(picture, path));
    std::string error;
    const QImage shrunk = readPngShrunk(path, MaxFacePictureSide, error);
    ASSERT_FALSE(shrunk.isNull()) << "the row reader left it to Qt's: " << error;
    const QImage face = loadFacePictureFile(path);
    ASSERT_EQ(face.size(), size.boundedTo(QSize(MaxFacePictureSide, MaxFacePictureSide)));
    EXPECT_EQ(face, shrunk);
    const QColor left = face.pixelColor(0, face.height() / 2);
    const QColor right = face.pixelColor(face.width() - 1, face.height() / 2);
    if (size.width() > 1) {
      EXPECT_EQ(left, QColor(255, 0, 0));
    }
    EXPECT_NEAR(right.blue(), 255, 1);
    EXPECT_NEAR(right.alpha(), 128, 1);
  }
}

// An SVG face is measured before Qt draws it: past its size or its number of elements it is
// refused at once, naming the limit; a packed SVGZ counts as what it unpacks to.
TEST(HostileFaceFiles, SvgFacesBeyondTheirLimitsAreRefusedAtOnce) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto svg = [](int shapes, int padding) {
    QByteArray text =
        "<?xml version=\"1.0\"?>\n<!-- a face -->\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\">\n";
    for (int i = 0; i < shapes; ++i)
      text += "<circle cx=\"" + QByteArray::number(i % 200) + "\" cy=\"100\" r=\"3\" fill=\"red\"/>\n";
    text += "<desc>" + QByteArray(padding, 'x') + "</desc>\n</svg>\n";
    return text;
  };
  const auto write = [&](const char *name, const QByteArray &bytes) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return dir.filePath(name).toStdString();
  };
  // Within the limits: drawn, where Qt has its SVG plugin (Debian 13 keeps it out of the library's
  // package); else refused as a picture Qt does not read.
  const std::string fine = write("fine.svg", svg(static_cast<int>(MaxFaceSvgElements) - 3, 0));
  if (QImageReader::supportedImageFormats().contains("svg"))
    EXPECT_EQ(loadFacePictureFile(fine).size(), QSize(200, 200));
  else
    EXPECT_EQ(loadError(fine), "Unknown picture file extension (.svg)");
  // One element too many, a text too long, and the same packed: refused, naming the limit.
  const std::string many = write("many.svg", svg(static_cast<int>(MaxFaceSvgElements), 0));
  EXPECT_EQ(loadError(many),
            "Cannot read picture file \"" + many + "\": an SVG face may have at most 5000 elements");
  const std::string large = write("large.svg", svg(1, static_cast<int>(MaxFaceSvgBytes)));
  EXPECT_EQ(loadError(large),
            "Cannot read picture file \"" + large + "\": an SVG face may have at most 4 MB of text");
  QByteArray packed;
  {
    const QByteArray plain = svg(1, 16 * 1024 * 1024);
    // gzip, as an SVGZ is: zlib's deflate with a gzip wrapper.
    z_stream stream{};
    ASSERT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    packed.resize(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(plain.size()))));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef *>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    ASSERT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    packed.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
  }
  ASSERT_LT(packed.size(), 1 << 20) << "a small file";
  const std::string bomb = write("bomb.svgz", packed);
  EXPECT_EQ(loadError(bomb),
            "Cannot read picture file \"" + bomb + "\": an SVG face may have at most 4 MB of text");
}

TEST(HostileErrorTexts, StayOnTheScreenAndWholeInTheDetails) {
  const QString longPath = "/home/u/" + QString(1 << 20, QLatin1Char('x')) + "/face.png";
  const QString message = "Unable to open file \"" + longPath + "\"";
  const QString shown = boundedErrorMessage(message);
  EXPECT_LE(shown.size(), MaxErrorLineLength);
  EXPECT_TRUE(shown.startsWith("Unable to open file \"/home/u/xx")) << shown.left(60).toStdString();
  EXPECT_TRUE(shown.endsWith("xx/face.png\"")) << shown.right(60).toStdString();
  QStringList many;
  for (int i = 0; i < 500; ++i)
    many << QString::number(i);
  EXPECT_EQ(boundedErrorMessage(many.join('\n')).split('\n').size(), MaxErrorLines + 1);
  EXPECT_EQ(boundedErrorMessage("Short."), "Short.");

  // The real box fits the screen and keeps the whole text in its details.
  QSize boxSize;
  QString details;
  QTimer::singleShot(0, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    boxSize = box->frameGeometry().size();
    details = box->detailedText();
    box->button(QMessageBox::Ok)->click();
  });
  reportError(message);
  const QSize screen = QApplication::primaryScreen()->availableGeometry().size();
  EXPECT_LE(boxSize.width(), screen.width());
  EXPECT_LE(boxSize.height(), screen.height());
  EXPECT_EQ(details, message);

  // Running out of memory says so, not "std::bad_alloc".
  QString reported;
  setErrorReportHandler([&](const QString &text) { reported = text; });
  reportException(std::make_exception_ptr(std::bad_alloc()));
  setErrorReportHandler({});
  EXPECT_EQ(reported, "Not enough memory");
}

}  // namespace
