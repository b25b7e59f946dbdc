// Hostile face pictures and error texts: bounded memory, bounded boxes, messages that say what is
// really wrong.

#include "common/ErrorReport.h"
#include "clock/FacePicture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include <sys/stat.h>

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
  EXPECT_EQ(loadError(base + "/folder.png"),
            "Cannot open file \"" + base + "/folder.png\". Is a directory");
  EXPECT_EQ(loadError(base + "/pipe.png"),
            "Cannot open file \"" + base + "/pipe.png\". Not a regular file");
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
  bytes.replace(16, 8, be32(20000) + be32(6000));      // IHDR's width and height
  bytes.replace(29, 4, be32(crc32(bytes.mid(12, 17))));  // its CRC
  file.seek(0);
  file.write(bytes);
  file.close();
  const std::string error = loadError(path.toStdString());
  EXPECT_NE(error.find("20000 x 6000 pixels is larger than the 100 megapixels"), std::string::npos) << error;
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
