#pragma once
// The alarm settings dialog: the alarm sound (a built-in one or a WAV file) with its preview, the
// alarm time and text, "Fixed" and "Alarm on". It fills itself from the settings each time
// it is shown and writes the five alarm settings back on OK (the alarm follows them: armed when
// "Alarm on" is ticked); Cancel leaves the record alone.

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimeEdit;

namespace pendrel {

class ClockSettings;
class SoundPlayer;
struct LocaleFormat;

class AlarmSettingsDialog : public QDialog {
  Q_OBJECT
public:
  static constexpr int ClientWidth = 264;
  static constexpr int ClientHeight = 217;

  // Asks for a WAV file; an empty path means the user cancelled.
  using FileChooser = std::function<QString(QWidget *parent)>;
  // Tells the user something in a message box with an OK button.
  using MessageBox = std::function<void(QWidget *parent, const QString &text)>;

  // With the clock as `parent` the dialog stays above it, also when the clock stays on top.
  // The preview plays on `player`, the program's; the time shows the separator of `locale`, the
  // program's locale data.
  AlarmSettingsDialog(ClockSettings &settings, SoundPlayer &player, const LocaleFormat &locale,
                      QWidget *parent = nullptr);

  // Replace the file dialog and the message box (tests); an empty function brings back the
  // real one.
  void setFileChooser(FileChooser chooser);
  void setMessageBox(MessageBox box);

  // The file dialog "Other alarm" opens: one filter "WAV", matching .wav in any letter case.
  static QFileDialog *makeSoundFileDialog(QWidget *parent);

  // The sound reference being chosen; OK makes it the alarm sound.
  const std::string &selectedSound() const { return selectedSound_; }

  // The commands behind the controls.
  void chooseListedSound();
  void chooseSoundFile();
  void togglePreview();
  void confirm();

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void fillFromSettings();
  // The alarm's time and whether it is armed, as the settings hold them now.
  void showAlarmState();
  void showSelectedSound();
  void endPreview();
  // Whether the preview plays: the button's caption and the sound list follow it.
  void showPreviewing(bool on);

  QListWidget *soundList_ = nullptr;
  QPushButton *otherSoundButton_ = nullptr;
  QLabel *soundLabel_ = nullptr;
  QPushButton *playButton_ = nullptr;
  QTimeEdit *timeEdit_ = nullptr;
  QCheckBox *fixedCheckBox_ = nullptr;
  QLineEdit *textEdit_ = nullptr;
  QCheckBox *alarmOnCheckBox_ = nullptr;
  QPushButton *okButton_ = nullptr;
  QPushButton *cancelButton_ = nullptr;

  ClockSettings &settings_;
  SoundPlayer &player_;
  const LocaleFormat &locale_;
  FileChooser chooseFile_;
  MessageBox showMessage_;
  std::string selectedSound_;
  bool previewing_ = false;
};

}  // namespace pendrel
