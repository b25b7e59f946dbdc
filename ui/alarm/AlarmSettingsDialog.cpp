#include "ui/alarm/AlarmSettingsDialog.h"

#include "audio/alarm/AlarmSound.h"
#include "audio/platform/SoundPlayer.h"
#include "core/alarm/AlarmSchedule.h"
#include "core/alarm/BuiltInSounds.h"
#include "core/alarm/SoundReference.h"
#include "core/format/DateTimeFormat.h"
#include "core/platform/SystemClock.h"
#include "core/settings/ClockSettings.h"
#include "core/settings/SettingsDefaults.h"
#include "ui/common/ErrorReport.h"
#include "ui/common/InfoMessage.h"
#include "ui/common/StayUnminimised.h"
#include "ui/common/StockDialog.h"
#include "ui/platform/ScreenCentre.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTimeEdit>

#include <algorithm>
#include <initializer_list>
#include <memory>

namespace pendrel {

namespace {

const QString PlayText = QStringLiteral("Play alarm");
const QString StopText = QStringLiteral("Stop alarm");
const QString NotFoundText = QStringLiteral("Alarm niet gevonden");
// Room either side of a button's text.
constexpr int ButtonTextMargin = 16;

// 24-hour hours, minutes and seconds with leading zeroes, joined by the locale's time separator
// (quoted, so that a letter would be shown and not read as a field).
QString timeDisplayFormat(char separator) {
  QString sep = QString(QChar::fromLatin1(separator));
  if (sep.at(0).isLetter() || sep == QLatin1String("'"))
    sep = QLatin1Char('\'') + sep + QLatin1Char('\'');
  return QStringLiteral("HH") + sep + QStringLiteral("mm") + sep + QStringLiteral("ss");
}

QString defaultFileChooser(QWidget *parent) {
  std::unique_ptr<QFileDialog> dialog(AlarmSettingsDialog::makeSoundFileDialog(parent));
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
    return {};
  return dialog->selectedFiles().constFirst();
}

void defaultMessageBox(QWidget *parent, const QString &text) {
  showInfoMessage(parent, QStringLiteral("alarmMessage"), text);
}

}  // namespace

AlarmSettingsDialog::AlarmSettingsDialog(ClockSettings &settings, SoundPlayer &player,
                                         const LocaleFormat &locale, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      settings_(settings), player_(player), locale_(locale) {
  setObjectName(QStringLiteral("alarmSettingsDialog"));
  stayUnminimised(*this);
  setWindowTitle(QStringLiteral("Alarm settings"));
  setFixedSize(ClientWidth, ClientHeight);
  setFileChooser({});
  setMessageBox({});

  auto label = [this](const char *name, const QString &text, QRect geometry) {
    auto *l = new QLabel(text, this);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    return l;
  };
  auto button = [this](const char *name, const QString &text, QRect geometry) {
    auto *b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    return b;
  };
  auto checkBox = [this](const char *name, const QString &text, QRect geometry) {
    auto *c = new QCheckBox(text, this);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(geometry);
    return c;
  };

  // Each field is named by its caption, for screen readers (the label's buddy).
  QLabel *soundCaption = label("chooseSoundLabel", QStringLiteral("Choose alarm"), QRect(8, 8, 73, 15));
  soundList_ = new QListWidget(this);
  soundCaption->setBuddy(soundList_);
  // A list is not named by its buddy label: it gets the caption's words itself.
  soundList_->setAccessibleName(soundCaption->text());
  soundList_->setObjectName(QStringLiteral("soundList"));
  soundList_->setGeometry(8, 24, 83, 94);
  soundList_->setSelectionMode(QAbstractItemView::SingleSelection);
  otherSoundButton_ = button("otherSoundButton", QStringLiteral("Other alarm"), QRect(8, 128, 75, 25));
  soundLabel_ = label("soundLabel", QString(), QRect(8, 160, 45, 15));
  // A file name is shown as it is, never read as markup.
  soundLabel_->setTextFormat(Qt::PlainText);
  playButton_ = button("playButton", PlayText, QRect(8, 184, 75, 25));

  QLabel *timeCaption = label("alarmTimeLabel", QStringLiteral("Set alarm time"), QRect(104, 8, 76, 15));
  timeEdit_ = new QTimeEdit(this);
  timeCaption->setBuddy(timeEdit_);
  timeEdit_->setObjectName(QStringLiteral("timeEdit"));
  timeEdit_->setGeometry(104, 27, 65, 23);
  timeEdit_->setDisplayFormat(timeDisplayFormat(locale_.timeSeparator));
  timeEdit_->setTime(QTime(12, 0));
  fixedCheckBox_ = checkBox("fixedCheckBox", QStringLiteral("Fixed"), QRect(195, 28, 47, 19));
  QLabel *textCaption = label("alarmTextLabel", QStringLiteral("Enter alarm text"), QRect(104, 56, 82, 15));
  textEdit_ = new QLineEdit(QString::fromStdString(loadFallbacks().alarmText), this);
  textCaption->setBuddy(textEdit_);
  textEdit_->setObjectName(QStringLiteral("textEdit"));
  textEdit_->setGeometry(104, 72, 154, 23);
  alarmOnCheckBox_ = checkBox("alarmOnCheckBox", QStringLiteral("Alarm on"), QRect(104, 104, 69, 19));
  okButton_ = button("okButton", QStringLiteral("OK"), QRect(133, 184, 60, 25));
  cancelButton_ = button("cancelButton", QStringLiteral("Cancel"), QRect(198, 184, 60, 25));
  // Return confirms, wherever the focus is, unless it is on another button; without a default
  // Qt would make the first button, "Other alarm", answer it.
  okButton_->setDefault(true);

  // Every control keeps its place. One whose text needs more room in the desktop's font than the
  // design gives it grows to the right, so that no text is cut off.
  auto atLeast = [](QWidget *control, int width) {
    control->resize(std::max(control->width(), width), control->height());
  };
  for (QWidget *control : findChildren<QLabel *>())
    if (control != soundLabel_)
      atLeast(control, control->sizeHint().width());
  for (QWidget *control : std::initializer_list<QWidget *>{timeEdit_, fixedCheckBox_, alarmOnCheckBox_})
    atLeast(control, control->sizeHint().width());
  auto textWidth = [](const QPushButton *b, const QString &text) {
    return b->fontMetrics().horizontalAdvance(text) + ButtonTextMargin;
  };
  for (QPushButton *b : {otherSoundButton_, okButton_, cancelButton_})
    atLeast(b, textWidth(b, b->text()));
  atLeast(playButton_, std::max(textWidth(playButton_, PlayText), textWidth(playButton_, StopText)));

  QWidget *tabOrder[] = {soundList_, otherSoundButton_, playButton_, timeEdit_,    fixedCheckBox_,
                         textEdit_,  alarmOnCheckBox_,  okButton_,   cancelButton_};
  for (std::size_t i = 1; i < std::size(tabOrder); ++i)
    setTabOrder(tabOrder[i - 1], tabOrder[i]);

  // An entry chosen with the mouse or the keys chooses that sound; a click on the entry that is
  // already selected too.
  connect(soundList_, &QListWidget::itemSelectionChanged, this,
          [this] { guarded([this] { chooseListedSound(); }); });
  connect(soundList_, &QListWidget::itemClicked, this, [this] { guarded([this] { chooseListedSound(); }); });
  connect(otherSoundButton_, &QPushButton::clicked, this, [this] { guarded([this] { chooseSoundFile(); }); });
  connect(playButton_, &QPushButton::clicked, this, [this] { guarded([this] { togglePreview(); }); });
  connect(okButton_, &QPushButton::clicked, this, [this] { guarded([this] { confirm(); }); });
  // A preview the device could not play (none there, or a sound server that does not answer) is
  // told as a sound that cannot be found, and ends: the player does not go on trying for it.
  connect(&player_, &SoundPlayer::failed, this, [this] {
    if (previewing_)
      guarded([this] {
        endPreview();
        showMessage_(this, NotFoundText);
      });
  });
  // The alarm rings, is snoozed or dismissed while the dialog is open: the dialog shows that, so
  // its OK never undoes it.
  connect(&settings_, &ClockSettings::changed, this, [this](const SettingValues &before) {
    if (isVisible() && (before.alarmOn != settings_->alarmOn || before.alarmTime != settings_->alarmTime))
      guarded([this] { showAlarmState(); });
  });
  connect(cancelButton_, &QPushButton::clicked, this, [this] { guarded([this] { reject(); }); });
}

void AlarmSettingsDialog::setFileChooser(FileChooser chooser) {
  chooseFile_ = chooser ? std::move(chooser) : FileChooser(defaultFileChooser);
}

void AlarmSettingsDialog::setMessageBox(MessageBox box) {
  showMessage_ = box ? std::move(box) : MessageBox(defaultMessageBox);
}

QFileDialog *AlarmSettingsDialog::makeSoundFileDialog(QWidget *parent) {
  auto *dialog = new QFileDialog(parent);
  dialog->setObjectName(QStringLiteral("soundFileDialog"));
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  // Qt's own dialog matches the filter without regard to case, so "*.WAV" shows bell.wav too;
  // a desktop's native dialog may not.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  likeOwnDialog(*dialog, parent, DialogPlace::QtDefault);
  dialog->setNameFilter(QStringLiteral("WAV (*.WAV)"));
  return dialog;
}

// ---- Showing and closing ----

void AlarmSettingsDialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Filled once per showing. Qt makes the dialog active again whenever the file dialog or a
  // message box closes over it; filling it then would throw away the file just chosen.
  if (!event->spontaneous())
    guarded([this] {
      centreOnScreen(*this);
      fillFromSettings();
    });
}

void AlarmSettingsDialog::hideEvent(QHideEvent *event) {
  QDialog::hideEvent(event);
  // OK, Cancel, the close box and Escape all end a preview.
  if (!event->spontaneous())
    guarded([this] { endPreview(); });
}

void AlarmSettingsDialog::fillFromSettings() {
  selectedSound_ = settings_->alarmSound;
  showSelectedSound();
  textEdit_->setText(QString::fromStdString(settings_->alarmText));
  timeEdit_->setDisplayFormat(timeDisplayFormat(locale_.timeSeparator));
  showAlarmState();
  fixedCheckBox_->setChecked(settings_->alarmFixed);

  // The built-in sounds, with the alarm's own selected; nothing is selected when the alarm plays a
  // file (or a name no built-in sound has), so the list never shows a sound that is not the alarm's.
  // Filling the list chooses nothing.
  {
    const QSignalBlocker quiet(soundList_);
    soundList_->clear();
    for (const BuiltInSound &sound : builtInSounds())
      soundList_->addItem(
          QString::fromUtf8(sound.caption.data(), static_cast<qsizetype>(sound.caption.size())));
    const std::optional<std::size_t> current = builtInSoundIndex(selectedSound_);
    soundList_->setCurrentRow(current ? static_cast<int>(*current) : -1);
  }

  // A disarmed alarm without a fixed time is offered the next half or whole hour.
  if (!settings_->alarmOn && !settings_->alarmFixed)
    timeEdit_->setTime(proposedAlarmTime(nowLocal().time()));
}

void AlarmSettingsDialog::showAlarmState() {
  timeEdit_->setTime(timeOfDayFromFraction(settings_->alarmTime));
  alarmOnCheckBox_->setChecked(settings_->alarmOn);
}

void AlarmSettingsDialog::showSelectedSound() {
  const SoundCaption caption = soundCaption(selectedSound_);
  soundLabel_->setText(QString::fromStdString(caption.name));
  soundLabel_->setToolTip(QString::fromStdString(caption.folder));
  soundLabel_->adjustSize();
}

// ---- The commands ----

void AlarmSettingsDialog::chooseListedSound() {
  const QList<QListWidgetItem *> selected = soundList_->selectedItems();
  if (selected.isEmpty())
    return;
  selectedSound_ = selected.constFirst()->text().toStdString();
  showSelectedSound();
}

void AlarmSettingsDialog::chooseSoundFile() {
  const QString path = chooseFile_(this);
  if (path.isEmpty())
    return;
  soundList_->clearSelection();
  selectedSound_ = fileReference(path.toStdString());
  showSelectedSound();
}

void AlarmSettingsDialog::togglePreview() {
  if (previewing_) {
    endPreview();
    return;
  }
  showPreviewing(true);
  if (!AlarmSound(player_).play(selectedSound_)) {
    showMessage_(this, NotFoundText);
    showPreviewing(false);
  }
}

void AlarmSettingsDialog::endPreview() {
  showPreviewing(false);
  AlarmSound(player_).stop();
}

void AlarmSettingsDialog::showPreviewing(bool on) {
  previewing_ = on;
  playButton_->setText(on ? StopText : PlayText);
  soundList_->setEnabled(!on);
}

void AlarmSettingsDialog::confirm() {
  const bool on = alarmOnCheckBox_->isChecked();
  settings_.change([&](SettingValues &v) {
    v.alarmSound = selectedSound_;
    v.alarmOn = on;
    v.alarmTime = timeOfDayFraction(timeEdit_->time());
    v.alarmText = textEdit_->text().toStdString();
    v.alarmFixed = fixedCheckBox_->isChecked();
  });
  // The alarm follows: it rings at the next passing of its time, today if still ahead, else
  // tomorrow.
  accept();
}

}  // namespace pendrel
