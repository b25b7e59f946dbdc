#include "ui/alarm/AlarmWindow.h"

#include "audio/alarm/AlarmSound.h"
#include "audio/platform/SoundPlayer.h"
#include "core/settings/ClockSettings.h"
#include "ui/common/AccessibleInterface.h"
#include "ui/common/ErrorReport.h"
#include "ui/common/LabelButton.h"
#include "ui/common/StayUnminimised.h"
#include "ui/common/TextFit.h"
#include "ui/platform/ScreenCentre.h"
#include "ui/platform/WindowAttention.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include <cstdio>

namespace pendrel {

// The label has room for two lines of the alarm text.
constexpr int TextLines = 2;

namespace {

// An alert to a screen reader, which reads it out as it opens: its name is the caption, its
// description the alarm text and the line about the sound.
class AlarmWindowAccessible : public QAccessibleWidget {
public:
  explicit AlarmWindowAccessible(QWidget *window) : QAccessibleWidget(window, QAccessible::AlertMessage) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name)
      return widget()->windowTitle();
    if (t != QAccessible::Description)
      return QAccessibleWidget::text(t);
    return static_cast<const AlarmWindow *>(widget())->announcement();
  }
};

QAccessibleInterface *alarmWindowAccessible(const QString &className, QObject *object) {
  if (className == QLatin1String(AlarmWindow::staticMetaObject.className()) && object != nullptr)
    return new AlarmWindowAccessible(static_cast<QWidget *>(object));
  return nullptr;
}

}  // namespace

AlarmWindow::AlarmWindow(ClockSettings &settings, SoundPlayer &player)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      settings_(settings), player_(player) {
  installAccessibleFactory(alarmWindowAccessible);
  setObjectName(QStringLiteral("alarmWindow"));
  setWindowTitle(QStringLiteral("Alarm"));
  setFixedSize(ClientWidth, ClientHeight);
  // The window is activated when it opens, as the modal window it is: the window manager's close
  // command (Alt+F4) then acts on it, as OK. Keys other than Tab, Space and Return on a button
  // have no role in it (keyPressEvent).
  setFocusPolicy(Qt::NoFocus);

  stayUnminimised(*this);

  QPalette yellow = palette();
  yellow.setColor(QPalette::Window, QColor(255, 255, 0));
  setPalette(yellow);
  setAutoFillBackground(true);

  textLabel_ = makeTextLabel("alarmTextLabel", QRect(8, 80, 288, 32), 15, true);
  textFont_ = textLabel_->font();
  QPalette blue = textLabel_->palette();
  blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
  textLabel_->setPalette(blue);

  snoozeLabel_ = makeButtonLabel("snoozeLabel", QStringLiteral("Snooze"), 152);
  okLabel_ = makeButtonLabel("okLabel", QStringLiteral("OK"), 232);
  connect(snoozeLabel_, &LabelButton::clicked, this, [this] { guarded([this] { snooze(); }); });
  connect(okLabel_, &LabelButton::clicked, this, [this] { guarded([this] { dismiss(); }); });

  // Between the text and the buttons, hidden while the sound plays.
  soundProblemLabel_ = makeTextLabel("soundProblemLabel", QRect(8, 124, 292, 30), 11, false);
  problemFont_ = soundProblemLabel_->font();
  soundProblemLabel_->hide();
  // The sound cannot be heard after the window opened (no server or device, a server that goes
  // away or does not answer).
  connect(&player_, &SoundPlayer::failed, this, [this](const QString &reason) {
    if (isVisible())
      guarded([&] { showSoundProblem(reason); });
  });
  // The server that went away or did not answer plays the sound after all.
  connect(&player_, &SoundPlayer::resumed, this, [this] {
    if (isVisible())
      guarded([&] { showSoundBack(); });
  });
  // The file's header passed, its samples did not: the first built-in sound plays instead.
  connect(&player_, &SoundPlayer::fellBack, this, [this](const QString &reason) {
    if (isVisible())
      guarded([&] { showReplacedSound(reason); });
  });
  dropEarlyAccessibleInterface(*this);
}

QString AlarmWindow::announcement() const {
  QStringList lines;
  for (const QLabel *label : {textLabel_, soundProblemLabel_})
    if (label->isVisibleTo(this) && !label->text().isEmpty())
      lines << label->text().simplified();
  return lines.join(QLatin1Char('\n'));
}

void AlarmWindow::showSoundProblem(const QString &reason) {
  if (silent_)
    return;
  silent_ = true;
  const QString text = QStringLiteral("No sound could be played: ") + reason;
  soundProblemLabel_->setText(textInLines(text, problemFont_, soundProblemLabel_->width(), 2));
  soundProblemLabel_->show();
  // Nothing can be heard: the window asks for attention until it closes, also while it is the
  // active window (a person away from the screen sees the task bar or pager flash).
  demandAttention(*this, true);
  std::fprintf(stderr, "pendrel: the alarm rings without sound: %s\n", reason.toLocal8Bit().constData());
}

void AlarmWindow::showSoundBack() {
  if (!silent_)
    return;
  silent_ = false;
  demandAttention(*this, false);
  if (replacedLine_.isEmpty()) {
    soundProblemLabel_->hide();
    soundProblemLabel_->clear();
  } else {
    soundProblemLabel_->setText(textInLines(replacedLine_, problemFont_, soundProblemLabel_->width(), 2));
  }
  std::fprintf(stderr, "pendrel: the alarm's sound is heard again\n");
}

void AlarmWindow::showReplacedSound(const QString &reason) {
  if (silent_)
    return;
  const QString text = QString::fromStdString(alarmSoundName(settings_->alarmSound)) +
                       QStringLiteral(" could not be played: ") + reason + QStringLiteral("; playing ") +
                       QString::fromLatin1(FallbackAlarmSound.data(), qsizetype(FallbackAlarmSound.size()));
  replacedLine_ = text;
  soundProblemLabel_->setText(textInLines(text, problemFont_, soundProblemLabel_->width(), 2));
  soundProblemLabel_->show();
  std::fprintf(stderr, "pendrel: %s\n", text.toLocal8Bit().constData());
}

QLabel *AlarmWindow::makeTextLabel(const char *name, const QRect &place, int pixelSize, bool bold) {
  auto *label = new QLabel(this);
  label->setObjectName(QLatin1String(name));
  label->setGeometry(place);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  // The user's own text (and the sound system's words), shown as they are, never read as markup.
  label->setTextFormat(Qt::PlainText);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  label->setFont(font);
  return label;
}

LabelButton *AlarmWindow::makeButtonLabel(const char *name, const QString &text, int left) {
  auto *label = new LabelButton(text, this);
  label->setObjectName(QLatin1String(name));
  label->setGeometry(left, 176, 67, 23);
  label->setAlignment(Qt::AlignCenter);
  label->installEventFilter(this);
  return label;
}

void AlarmWindow::ring() { exec(); }

void AlarmWindow::snooze() {
  emit snoozed();
  accept();
}

void AlarmWindow::dismiss() {
  emit dismissed();
  accept();
}

void AlarmWindow::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // A spontaneous show is the window system mapping the window again, not a new alarm.
  if (event->spontaneous())
    return;
  guarded([this] {
    centreOnScreen(*this);
    setBold(snoozeLabel_, false);
    setBold(okLabel_, false);
    textLabel_->setText(
        textInLines(QString::fromStdString(settings_->alarmText), textFont_, textLabel_->width(), TextLines));
    // Two lines of the designed size are a little taller than the label: then a size smaller.
    fitLabelText(*textLabel_, textFont_);
    raise();
    // The window itself takes the keys until Tab moves to a button: typing meant for another
    // program presses nothing.
    setFocus(Qt::OtherFocusReason);
    activateWindow();
    // On every workspace, once mapped: a person who switches workspace still finds it there.
    QTimer::singleShot(0, this, [this] {
      if (isVisible())
        showOnEveryWorkspace(*this);
    });
    // A sound that cannot be played gives way to the first built-in one, and the window says
    // which and why; when no sound can be played at all, it says that.
    soundProblemLabel_->hide();
    silent_ = false;
    replacedLine_.clear();
    AlarmSound alarmSound(player_);
    const AlarmSoundStart sound = alarmSound.playOrFallback(settings_->alarmSound);
    if (!sound.replaced.empty())
      showReplacedSound(QString::fromStdString(sound.replaced));
    if (!sound.playing)
      showSoundProblem(QString::fromStdString(alarmSound.problem()));
  });
}

void AlarmWindow::hideEvent(QHideEvent *event) {
  QDialog::hideEvent(event);
  // However the window closes (OK, Snooze, the close box), the sound ends with it.
  if (!event->spontaneous())
    guarded([this] {
      AlarmSound(player_).stop();
      if (silent_)
        demandAttention(*this, false);
      silent_ = false;
    });
}

void AlarmWindow::changeEvent(QEvent *event) {
  QDialog::changeEvent(event);
  // The window manager drops the request for attention when the window is focused: a silent
  // alarm asks again as soon as another window takes the focus.
  if (event->type() == QEvent::ActivationChange && silent_ && isVisible() && !isActiveWindow())
    guarded([this] { demandAttention(*this, true); });
}

bool AlarmWindow::eventFilter(QObject *watched, QEvent *event) {
  // A button turns bold under the mouse.
  if ((watched == snoozeLabel_ || watched == okLabel_) &&
      (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
    const bool entered = event->type() == QEvent::Enter;
    guarded([&] { setBold(static_cast<QWidget *>(watched), entered); });
  }
  return QDialog::eventFilter(watched, event);
}

void AlarmWindow::keyPressEvent(QKeyEvent *event) { event->accept(); }

void AlarmWindow::setBold(QWidget *label, bool bold) {
  QFont font = label->font();
  font.setBold(bold);
  label->setFont(font);
}

}  // namespace pendrel
