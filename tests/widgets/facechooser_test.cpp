/*
 * Drives the face chooser of a started program through its buttons and keys, and checks what it
 * shows, which choice it holds and what OK writes to the settings. Most tests put a face number
 * and a face file into the settings with open(), which also shows the dialog without a modal loop,
 * then click and compare label, hint and picture. The file dialog is replaced by a function that
 * answers with nextFile_, so no test waits for a user. Reported problems gather in errors_, which
 * open() empties just before showing. The last test goes through the menu command instead, where
 * the dialog does run modally.
 */
#include "ClockFixture.h"
#include "Controls.h"

#include "app/program/ProgramWindows.h"
#include "ui/clock/Artwork.h"
#include "ui/clock/FaceChooser.h"
#include "ui/clock/FacePicture.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <optional>

using namespace pendrel;
using pendrel::test::child;
using pendrel::test::ClockFixture;

namespace {

class FaceChooserTest : public ClockFixture {
protected:
  void SetUp() override {
    // The base set-up and start() come first, because the chooser is fetched from the program's
    // windows. The replacement for the file dialog is put in before a test can click the button
    // that asks for a file.
    ClockFixture::SetUp();
    start();
    chooser_ = &program_->windows().faceChooser();
    chooser_->setFileDialog([this](QWidget *, const QString &filter) {
      filters_ << filter;
      return nextFile_;
    });
  }

  void TearDown() override {
    // The chooser is the program's, so it is only hidden here, never deleted, and that happens
    // while the fixture still has the program.
    chooser_->hide();
    ClockFixture::TearDown();
  }

  // Opens the chooser (without waiting in a modal loop). What the clock reports about its own
  // dial for these settings is not counted.
  void open(int face, const std::string &file = {}) {
    // Both values go into one change, so there is no moment with the new face number and the old
    // file.
    settings().change([&](SettingValues &v) {
      v.clockFace = face;
      v.faceFile = file;
    });
    errors_.clear();
    chooser_->show();
  }

  // Sends a press and a release to the middle of the button, so the click takes the same way as a
  // user's rather than calling a slot.
  void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

  // Every pixel has the same colour, so a test may sample any point of the shown picture. The
  // extension in the name picks the file format; the tests use png and bmp, which keep colours
  // exact, so they can compare with ==. The path comes back even when saving failed, and the
  // failure is recorded.
  QString writePicture(const QString &name, Qt::GlobalColor color) {
    QImage image(12, 12, QImage::Format_ARGB32);
    image.fill(color);
    const QString path = home_.path() + "/" + name;
    EXPECT_TRUE(image.save(path));
    return path;
  }

  // The index label carries two facts: its text is the face number or "File", and its tooltip is
  // the path of the file on show.
  QString label() const { return child<QLabel>(chooser_, "indexLabel")->text(); }
  QString hint() const { return child<QLabel>(chooser_, "indexLabel")->toolTip(); }
  QImage picture() const { return child<FacePicture>(chooser_, "facePicture")->picture(); }

  FaceChooser *chooser_ = nullptr;  // the program's
  // The answer of the next file dialog. Without a value it stands for a cancelled dialog, which is
  // how each test starts.
  std::optional<QString> nextFile_;
  // Gets one entry each time the file dialog is asked for, so its size also counts the askings.
  QStringList filters_;
};

// Looks at the chooser before its first showing, which is why the index label still has its
// initial text "lblIndex".
TEST_F(FaceChooserTest, HasItsControlsInPlace) {
  EXPECT_EQ(chooser_->windowTitle(), "Choose Clockface");
  EXPECT_EQ(chooser_->size(), QSize(251, 327));
  EXPECT_EQ(chooser_->minimumSize(), chooser_->maximumSize()) << "the frame is fixed";
  EXPECT_TRUE(chooser_->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(chooser_->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(chooser_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  const struct {
    QWidget *control;
    QRect place;
    QString text;
  } controls[] = {
      {child<FacePicture>(chooser_, "facePicture"), {8, 8, 200, 200}, {}},
      {child<QPushButton>(chooser_, "previousButton"), {8, 216, 40, 25}, "<--"},
      {child<QLabel>(chooser_, "indexLabel"), {56, 220, 104, 15}, "lblIndex"},
      {child<QPushButton>(chooser_, "nextButton"), {168, 216, 40, 25}, "-->"},
      {child<QPushButton>(chooser_, "otherFaceButton"), {8, 256, 75, 25}, "Other face"},
      {child<QPushButton>(chooser_, "okButton"), {88, 296, 75, 25}, "OK"},
      {child<QPushButton>(chooser_, "cancelButton"), {171, 296, 75, 25}, "Cancel"},
  };
  for (const auto &c : controls) {
    EXPECT_EQ(c.control->geometry(), c.place) << c.control->objectName().toStdString();
    // The casts pick the text check that suits the control. A control that is neither a button nor
    // a label has only its place compared, so its text in the table stays empty.
    if (auto *button = qobject_cast<QPushButton *>(c.control)) {
      EXPECT_EQ(button->text(), c.text);
    }
    if (auto *text = qobject_cast<QLabel *>(c.control)) {
      EXPECT_EQ(text->text(), c.text);
    }
  }
  // The alignment value also holds vertical flags; the mask leaves only the horizontal part to
  // compare.
  EXPECT_EQ(child<QLabel>(chooser_, "indexLabel")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

  // Tab order: the arrows, Other face, OK, Cancel.
  QList<QWidget *> order;
  QWidget *w = child<QPushButton>(chooser_, "previousButton");
  // The focus chain is a ring, so the walk ends where it began. The test stands at the end of the
  // loop because start and finish are the same widget. Widgets that Tab skips are in the ring too
  // and are filtered out by their focus policy.
  do {
    if (w->focusPolicy() & Qt::TabFocus)
      order << w;
    w = w->nextInFocusChain();
  } while (w != child<QPushButton>(chooser_, "previousButton"));
  EXPECT_EQ(order,
            (QList<QWidget *>{
                child<QPushButton>(chooser_, "previousButton"), child<QPushButton>(chooser_, "nextButton"),
                child<QPushButton>(chooser_, "otherFaceButton"), child<QPushButton>(chooser_, "okButton"),
                child<QPushButton>(chooser_, "cancelButton")}));
}

TEST_F(FaceChooserTest, OpensInTheMiddleOfTheScreen) {
  open(0);
  // The frame, title bar included, is centred on the whole screen, not on the area that panels
  // leave free.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(chooser_->frameGeometry().center(), screen.center());
}

TEST_F(FaceChooserTest, ArrowsBrowseTheFacesAndWrapAroundAtBothEnds) {
  // Faces run from 0 to 9, so next from 9 gives 0 and previous from 0 gives 9. The rows 8 to 9 and
  // 1 to 0 show that the wrap does not come a step early.
  const struct {
    int from;
    bool next;
    int to;
  } cases[] = {{9, true, 0}, {0, false, 9}, {4, true, 5}, {4, false, 3}, {8, true, 9}, {1, false, 0}};
  for (const auto &c : cases) {
    open(c.from);
    ASSERT_EQ(label(), QString::number(c.from));
    click(c.next ? child<QPushButton>(chooser_, "nextButton")
                 : child<QPushButton>(chooser_, "previousButton"));
    EXPECT_EQ(chooser_->selectedFace(), c.to) << c.from << (c.next ? " -->" : " <--");
    EXPECT_EQ(label(), QString::number(c.to));
    EXPECT_EQ(picture(), faceImage(c.to));
    // Showing a dialog that is already visible does nothing, so each round hides it to make the
    // next open() a real opening.
    chooser_->hide();
    // The Left and Right keys do the same, whichever button has the focus.
    for (const char *focused : {"okButton", "nextButton", "previousButton"}) {
      open(c.from);
      // Qt's buttons use the arrow keys to move the focus between them. The key is sent to the
      // button itself to show that the chooser browses instead.
      QTest::keyClick(child<QPushButton>(chooser_, focused), c.next ? Qt::Key_Right : Qt::Key_Left);
      EXPECT_EQ(chooser_->selectedFace(), c.to)
          << c.from << (c.next ? " Right" : " Left") << " on " << focused;
      EXPECT_EQ(label(), QString::number(c.to));
      chooser_->hide();
    }
  }
  // All the way round: ten steps come back to the start.
  open(6);
  // From 6, six steps lead down to 0, the seventh wraps to 9 and three more reach 6 again.
  for (int i = 0; i < FaceCount; ++i)
    click(child<QPushButton>(chooser_, "previousButton"));
  EXPECT_EQ(label(), "6");
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_F(FaceChooserTest, OpensOnTheFaceFileWithItsPathAsHintAndAnArrowLeavesIt) {
  const QString red = writePicture("red.png", Qt::red);
  // The settings hold face 3 and a file at once. The file is what gets shown, while the 3 remains
  // the place from which the arrows go on, so the next click gives 4.
  open(3, red.toStdString());
  EXPECT_EQ(label(), "File");
  EXPECT_EQ(hint(), red);
  EXPECT_EQ(picture().pixelColor(6, 6), QColor(Qt::red));
  EXPECT_EQ(chooser_->selectedFaceFile(), red.toStdString());

  // The arrow goes on from the built-in face of the settings and drops the file and its hint.
  click(child<QPushButton>(chooser_, "nextButton"));
  EXPECT_EQ(label(), "4");
  EXPECT_EQ(hint(), "");
  EXPECT_EQ(picture(), faceImage(4));
  EXPECT_EQ(chooser_->selectedFaceFile(), "");
  click(child<QPushButton>(chooser_, "okButton"));
  EXPECT_EQ(settings()->clockFace, 4);
  EXPECT_EQ(settings()->faceFile, "");
}

TEST_F(FaceChooserTest, OtherFaceAsksForAGraphicFileShowsItAndOkStoresIt) {
  const QString blue = writePicture("blue.bmp", Qt::blue);
  open(2);
  nextFile_ = blue;
  click(child<QPushButton>(chooser_, "otherFaceButton"));
  ASSERT_EQ(filters_.size(), 1);
  // One entry, "graphic", with the eight extensions.
  EXPECT_EQ(filters_.front(), "graphic (*.bmp *.ico *.jpg *.jpeg *.gif *.png *.tif *.tiff)");
  EXPECT_EQ(label(), "File");
  EXPECT_EQ(hint(), blue);
  EXPECT_EQ(picture().pixelColor(3, 3), QColor(Qt::blue));
  click(child<QPushButton>(chooser_, "okButton"));
  EXPECT_FALSE(chooser_->isVisible());
  EXPECT_EQ(settings()->faceFile, blue.toStdString());
  // Choosing a file leaves the face number alone, so 2 is still there to fall back on when the
  // file is dropped.
  EXPECT_EQ(settings()->clockFace, 2);
}

TEST_F(FaceChooserTest, CancellingTheFileDialogChoosesAndShowsTheBuiltInFace) {
  // On a built-in face: OK then stores that face and no file.
  open(7, "");
  // nextFile_ has not been set in this test, so the file dialog answers without a path, as when
  // the user cancels it.
  click(child<QPushButton>(chooser_, "otherFaceButton"));
  EXPECT_EQ(label(), "7");
  EXPECT_EQ(picture(), faceImage(7));
  click(child<QPushButton>(chooser_, "okButton"));
  EXPECT_EQ(settings()->clockFace, 7);
  EXPECT_EQ(settings()->faceFile, "");

  // On a file: the choice is the built-in face, and the chooser shows it, as OK stores it.
  const QString green = writePicture("green.png", Qt::green);
  open(5, green.toStdString());
  click(child<QPushButton>(chooser_, "otherFaceButton"));
  EXPECT_EQ(label(), "5");
  EXPECT_EQ(picture(), faceImage(5));
  EXPECT_EQ(chooser_->selectedFaceFile(), "");
  click(child<QPushButton>(chooser_, "okButton"));
  EXPECT_EQ(settings()->clockFace, 5);
  EXPECT_EQ(settings()->faceFile, "");
}

TEST_F(FaceChooserTest, AFileThatCannotBeReadIsReportedAndStillChosen) {
  QFile text(home_.path() + "/notes.png");
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture");
  text.close();
  // Three kinds of failure: a file that exists but holds no picture, a missing file with a listed
  // extension, and a missing file whose extension is not in the filter.
  for (const QString &bad : {text.fileName(), home_.path() + "/missing.gif", home_.path() + "/face.xyz"}) {
    errors_.clear();
    open(1);
    // Moving from 1 to 2 first makes the browsed face differ from the one the settings opened
    // with, so the 2 stored later can only come from the chooser.
    click(child<QPushButton>(chooser_, "nextButton"));  // face 2 on show
    nextFile_ = bad;
    click(child<QPushButton>(chooser_, "otherFaceButton"));
    EXPECT_EQ(errors_.size(), 1) << bad.toStdString();
    // The picture and the label stay; the path is the choice all the same.
    EXPECT_EQ(picture(), faceImage(2));
    EXPECT_EQ(label(), "2");
    EXPECT_EQ(hint(), "");
    click(child<QPushButton>(chooser_, "okButton"));
    EXPECT_EQ(settings()->faceFile, bad.toStdString());
    EXPECT_EQ(settings()->clockFace, 2);
  }
}

TEST_F(FaceChooserTest, AFaceFileThatCannotBeReadAtOpeningIsReportedAndKeepsTheLabel) {
  const std::string missing = (home_.path() + "/gone.png").toStdString();
  open(3, missing);
  // open() has dropped what the clock said about the same file, so this single report comes from
  // the chooser.
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_TRUE(errors_.front().contains("gone.png")) << errors_.front().toStdString();
  EXPECT_EQ(label(), "lblIndex") << "nothing was shown before";
  EXPECT_EQ(chooser_->selectedFaceFile(), missing);
  chooser_->hide();

  // Gives the label and picture a known state, face 8. The failed opening that follows asks for
  // face 3 but must leave both as they were.
  open(8);
  chooser_->hide();
  open(3, missing);
  EXPECT_EQ(label(), "8") << "the text of the previous opening stays";
  EXPECT_EQ(picture(), faceImage(8));
}

TEST_F(FaceChooserTest, CancelAndTheCloseBoxLeaveTheSettingsAndReopeningStartsFromThem) {
  const QString red = writePicture("red.png", Qt::red);
  const QString blue = writePicture("blue.png", Qt::blue);
  // Three ways out that must all count as a cancel. Each function reaches the chooser through the
  // fixture, so one list serves every round.
  const std::function<void()> closings[] = {[this] { click(child<QPushButton>(chooser_, "cancelButton")); },
                                            [this] { chooser_->close(); },
                                            [this] { QTest::keyClick(chooser_, Qt::Key_Escape); }};
  for (const auto &close : closings) {
    open(6, red.toStdString());
    // The arrow drops the red file and goes from 6 to 7, then the blue file is chosen. The choice
    // now differs from the settings in both parts, so a leak of either would be seen below.
    click(child<QPushButton>(chooser_, "nextButton"));
    nextFile_ = blue;
    click(child<QPushButton>(chooser_, "otherFaceButton"));
    ASSERT_EQ(chooser_->selectedFaceFile(), blue.toStdString());
    close();
    EXPECT_FALSE(chooser_->isVisible());
    EXPECT_EQ(settings()->clockFace, 6);
    EXPECT_EQ(settings()->faceFile, red.toStdString());

    // Nothing browsed in the cancelled opening carries over.
    chooser_->show();
    // The chooser was shown directly, not with open(), which would rewrite the settings. These
    // values therefore come from what the cancelled round left there.
    EXPECT_EQ(chooser_->selectedFace(), 6);
    EXPECT_EQ(chooser_->selectedFaceFile(), red.toStdString());
    EXPECT_EQ(label(), "File");
    EXPECT_EQ(picture().pixelColor(1, 1), QColor(Qt::red));
    chooser_->hide();
  }
}

TEST_F(FaceChooserTest, OkWithoutAChangeStoresWhatItOpenedWith) {
  open(9);
  click(child<QPushButton>(chooser_, "okButton"));
  EXPECT_EQ(settings()->clockFace, 9);
  EXPECT_EQ(settings()->faceFile, "");
  const QString red = writePicture("red.png", Qt::red);
  open(4, red.toStdString());
  click(child<QPushButton>(chooser_, "okButton"));
  EXPECT_EQ(settings()->clockFace, 4);
  EXPECT_EQ(settings()->faceFile, red.toStdString());
}

// The menu command opens the chooser modally, as the program does, and puts the face of the
// settings on the dial however the chooser closed.
TEST_F(FaceChooserTest, TheClockShowsTheFaceOfTheSettingsAfterTheChooserClosesHoweverItClosed) {
  FaceChooser &chooser = program_->windows().faceChooser();
  ASSERT_TRUE(child<QAction>(window_->menu(), "clockFaceAction")->isEnabled());
  const struct {
    const char *how;
    std::function<void()> answer;
    int face;
  } cases[] = {
      {"OK after -->",
       [&] {
         click(child<QPushButton>(chooser, "nextButton"));
         click(child<QPushButton>(chooser, "okButton"));
       },
       3},
      {"Cancel after -->",
       [&] {
         click(child<QPushButton>(chooser, "nextButton"));
         click(child<QPushButton>(chooser, "cancelButton"));
       },
       2},
      {"close box", [&] { chooser.close(); }, 2},
  };
  for (const auto &c : cases) {
    // Every round starts again from face 2 without a file, since the OK round leaves 3 behind.
    settings().change([&](SettingValues &v) { v.clockFace = 2; });
    settings().change([](SettingValues &v) { v.faceFile.clear(); });
    // The dial gets face 8, which no case expects. It can match afterwards only if the command
    // sets it again, even where the settings did not change.
    child<FacePicture>(window_, "dial")->setPicture(faceImage(8));  // something else on the dial
    bool wasModal = false;
    // trigger() does not return until the chooser closes, so the answer is queued beforehand and
    // runs inside the modal loop. The references it captures stay valid because trigger() returns
    // within the same round.
    QTimer::singleShot(0, [&] {
      wasModal = QApplication::activeModalWidget() == &chooser;
      c.answer();
      if (chooser.isVisible())
        chooser.reject();  // never leave the test hanging
    });
    child<QAction>(window_->menu(), "clockFaceAction")->trigger();
    EXPECT_TRUE(wasModal) << c.how;
    EXPECT_EQ(settings()->clockFace, c.face) << c.how;
    EXPECT_EQ(child<FacePicture>(window_, "dial")->picture(), faceImage(c.face)) << c.how;
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

}  // namespace
