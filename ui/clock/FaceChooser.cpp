/*
 * Lets the user browse built-in faces or pick a picture file, and holds the choice in
 * selectedFace_ and selectedFaceFile_ until confirm() copies both to the settings. A non-empty
 * path wins over the face number, so going back to a built-in face has to clear the path. Opening
 * the dialog reloads both members from the settings, which discards what a cancelled session left
 * in them. Button clicks and the arrow keys end in the same two stepping methods.
 */
#include "ui/clock/FaceChooser.h"

#include "core/settings/ClockSettings.h"
#include "ui/clock/Artwork.h"
#include "ui/clock/FacePicture.h"
#include "ui/common/ErrorReport.h"
#include "ui/common/StayUnminimised.h"
#include "ui/common/StockDialog.h"
#include "ui/platform/ScreenCentre.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace pendrel {

namespace {

std::optional<QString> askForPictureFile(QWidget *parent, const QString &filter) {
  QFileDialog dialog(parent, QString(), QString(), filter);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  likeOwnDialog(dialog, parent, DialogPlace::QtDefault);
  // An accepted dialog with an empty selection counts as a cancel, so constFirst() below has an
  // element to return.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

}  // namespace

const QString FaceChooser::FileFilter =
    QStringLiteral("graphic (*.bmp *.ico *.jpg *.jpeg *.gif *.png *.tif *.tiff)");

FaceChooser::FaceChooser(ClockSettings &settings, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      settings_(settings) {
  setObjectName(QStringLiteral("faceChooser"));
  stayUnminimised(*this);
  setWindowTitle(QStringLiteral("Choose Clockface"));
  setFixedSize(251, 327);

  picture_ = new FacePicture(this);
  picture_->setObjectName(QStringLiteral("facePicture"));
  picture_->setGeometry(8, 8, 200, 200);

  auto button = [this](const char *name, const QString &caption, QRect place) {
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(place);
    return b;
  };
  previousButton_ = button("previousButton", QStringLiteral("<--"), QRect(8, 216, 40, 25));
  indexLabel_ = new QLabel(QStringLiteral("lblIndex"), this);
  indexLabel_->setObjectName(QStringLiteral("indexLabel"));
  indexLabel_->setGeometry(56, 220, 104, 15);
  indexLabel_->setAlignment(Qt::AlignCenter);
  nextButton_ = button("nextButton", QStringLiteral("-->"), QRect(168, 216, 40, 25));
  otherFaceButton_ = button("otherFaceButton", QStringLiteral("Other face"), QRect(8, 256, 75, 25));
  okButton_ = button("okButton", QStringLiteral("OK"), QRect(88, 296, 75, 25));
  cancelButton_ = button("cancelButton", QStringLiteral("Cancel"), QRect(171, 296, 75, 25));
  setTabOrder(previousButton_, nextButton_);
  setTabOrder(nextButton_, otherFaceButton_);
  setTabOrder(otherFaceButton_, okButton_);
  setTabOrder(okButton_, cancelButton_);

  // The connection outlives this helper, so the slot keeps its own copy of the handler pointer.
  auto on = [this](QPushButton *b, void (FaceChooser::*handler)()) {
    connect(b, &QPushButton::clicked, this, [this, handler] { guarded([&] { (this->*handler)(); }); });
  };
  on(previousButton_, &FaceChooser::showPreviousFace);
  on(nextButton_, &FaceChooser::showNextFace);
  // The arrow keys browse as the arrows do, wherever the focus is: a button would otherwise take
  // them to move the focus.
  for (QPushButton *child : findChildren<QPushButton *>())
    child->installEventFilter(this);
  on(otherFaceButton_, &FaceChooser::chooseFaceFile);
  on(okButton_, &FaceChooser::confirm);
  on(cancelButton_, &FaceChooser::reject);
}

// A spontaneous show comes from the window system, such as a restore after minimising, and must
// not reset the choice.
void FaceChooser::showEvent(QShowEvent *event) {
  // Placed before the window is mapped, so the window manager keeps the place.
  if (!event->spontaneous())
    guarded([this] {
      centreOnScreen(*this);
      startFromSettings();
    });
  QDialog::showEvent(event);
}

// Runs at each opening only. Coming back from the file dialog, or from the alarm window opened
// over the chooser, is no new opening: the choice made so far stays.
void FaceChooser::startFromSettings() {
  // Both members are set before a picture is loaded, so when the stored file cannot be read, OK
  // still writes back what the settings held.
  selectedFace_ = settings_->clockFace;
  selectedFaceFile_ = settings_->faceFile;
  if (!selectedFaceFile_.empty())
    showFaceFile(selectedFaceFile_);
  else
    showBuiltInFace();
}

void FaceChooser::showBuiltInFace() {
  selectedFaceFile_.clear();
  indexLabel_->setToolTip(QString());
  // The redraw callback stays with the picture after this call, so it carries its own copy of the
  // number instead of following selectedFace_.
  const int face = selectedFace_;
  picture_->setPicture(faceImage(face), [face](QSize pixels) { return faceImageForPixels(face, pixels); });
  indexLabel_->setText(QString::number(selectedFace_));
}

void FaceChooser::showFaceFile(const std::string &path) {
  picture_->setPicture(loadFacePictureFile(path));
  indexLabel_->setText(QStringLiteral("File"));
  indexLabel_->setToolTip(QString::fromStdString(path));
}

bool FaceChooser::browseByKey(QEvent *event) {
  if (event->type() != QEvent::KeyPress)
    return false;
  const auto *key = static_cast<QKeyEvent *>(event);
  // Arrows on the numeric keypad carry KeypadModifier, so that one is accepted on its own;
  // Ctrl+Left, or a keypad arrow with Shift, goes on to the normal handling.
  if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
    return false;
  if (key->key() == Qt::Key_Left)
    guarded([this] { showPreviousFace(); });
  else if (key->key() == Qt::Key_Right)
    guarded([this] { showNextFace(); });
  else
    return false;
  return true;
}

// Returning true ends the key press here, so it does not travel on from the button to
// keyPressEvent() and one press moves one face.
bool FaceChooser::eventFilter(QObject *watched, QEvent *event) {
  return browseByKey(event) || QDialog::eventFilter(watched, event);
}

void FaceChooser::keyPressEvent(QKeyEvent *event) {
  if (!browseByKey(event))
    QDialog::keyPressEvent(event);
}

void FaceChooser::showPreviousFace() {
  // From face 0 the decrement gives -1, which becomes the last index. While a file is on show
  // selectedFace_ still holds a built-in number, so with 3 kept there this shows face 2 and drops
  // the file.
  if (--selectedFace_ < 0)
    selectedFace_ = FaceCount - 1;
  showBuiltInFace();
}

void FaceChooser::showNextFace() {
  if (++selectedFace_ >= FaceCount)
    selectedFace_ = 0;
  showBuiltInFace();
}

void FaceChooser::chooseFaceFile() {
  const std::optional<QString> path =
      fileDialog_ ? fileDialog_(this, FileFilter) : askForPictureFile(this, FileFilter);
  if (!path) {
    // The built-in face becomes the choice again, and shows: what the chooser shows is what OK
    // stores.
    showBuiltInFace();
    return;
  }
  // The path is the choice even when its picture cannot be read: OK would still store it.
  selectedFaceFile_ = path->toStdString();
  showFaceFile(selectedFaceFile_);
}

void FaceChooser::confirm() {
  // Face and path go in together, and an empty path is written too, which removes an earlier file
  // choice. The dialog closes only afterwards, so an exception from the change leaves it open.
  settings_.change([this](SettingValues &v) {
    v.clockFace = selectedFace_;
    v.faceFile = selectedFaceFile_;
  });
  accept();
}

}  // namespace pendrel
