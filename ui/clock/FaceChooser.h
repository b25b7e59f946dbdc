#pragma once
// The clock-face chooser: a small modal dialog that browses the built-in faces with two arrows (or
// the Left and Right keys) or takes a picture file. OK stores the choice in the settings; Cancel
// and the close box leave them alone. Every showing starts again from the settings.

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QLabel;
class QPushButton;

namespace pendrel {

class ClockSettings;
class FacePicture;

class FaceChooser : public QDialog {
  Q_OBJECT
public:
  // Asks the user for a picture file: its full path, or nothing when the user cancels.
  using FileDialog = std::function<std::optional<QString>(QWidget *parent, const QString &filter)>;

  // The file dialog's one entry: "graphic", the eight picture types the chooser offers.
  static const QString FileFilter;

  explicit FaceChooser(ClockSettings &settings, QWidget *parent = nullptr);

  // Replaces the file dialog (tests); an empty function brings back Qt's.
  void setFileDialog(FileDialog dialog) { fileDialog_ = std::move(dialog); }

  // The built-in face on show or last shown, and the chosen picture file (empty: the built-in
  // face). OK stores both.
  int selectedFace() const { return selectedFace_; }
  const std::string &selectedFaceFile() const { return selectedFaceFile_; }

  // Shows built-in face selectedFace() and drops any file choice.
  void showBuiltInFace();
  // The arrows: the face before or after, wrapping around at either end.
  void showPreviousFace();
  void showNextFace();
  // "Other face": a picture file from the file dialog.
  void chooseFaceFile();
  // OK: the choice goes into the settings and the dialog closes.
  void confirm();

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  // Left and Right: the face before or after. Returns whether the event was such a key.
  bool browseByKey(QEvent *event);
  void startFromSettings();
  // Puts the file's picture on show with the label "File" and the path as its hint. Throws when
  // the file cannot be read; the picture and the label are then left as they were.
  void showFaceFile(const std::string &path);

  FacePicture *picture_ = nullptr;
  QPushButton *previousButton_ = nullptr;
  QLabel *indexLabel_ = nullptr;
  QPushButton *nextButton_ = nullptr;
  QPushButton *otherFaceButton_ = nullptr;
  QPushButton *okButton_ = nullptr;
  QPushButton *cancelButton_ = nullptr;
  FileDialog fileDialog_;
  ClockSettings &settings_;

  int selectedFace_ = 0;
  std::string selectedFaceFile_;
};

}  // namespace pendrel
