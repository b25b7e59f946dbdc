// Hostile face pictures and error texts: bounded memory, bounded boxes, messages that say what is
// really wrong.

#include "common/ErrorReport.h"
#include "clock/FacePicture.h"

#include <QApplication>
#include <QDir>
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
