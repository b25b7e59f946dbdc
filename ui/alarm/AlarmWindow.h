#pragma once
// The alarm window: a small yellow window above every other window of the desktop, on every
// workspace, that shows the alarm text and loops the alarm sound until the user picks Snooze (again five minutes later) or
// OK. The program rings it (ring()) when the alarm is due: modally, waiting until it is closed,
// while the clock keeps ticking. It tells the program which button ended it (snoozed, dismissed)
// and decides nothing about the alarm itself.
//
// It comes up as the active window, so the window manager's close command (Alt+F4) closes it as
// OK. No button has the focus when it opens, so a stray key meant for another program cannot
// dismiss it; Tab reaches Snooze and then OK, and Space or Return presses the one it is on. A
// screen reader finds an alert with the alarm text as its description.

#include <QDialog>
#include <QFont>

class QLabel;

namespace pendrel {

class ClockSettings;
class SoundPlayer;
class LabelButton;

class AlarmWindow : public QDialog {
  Q_OBJECT
public:
  static constexpr int ClientWidth = 308;
  static constexpr int ClientHeight = 210;

  // The alarm sound plays on `player`, the program's.
  AlarmWindow(ClockSettings &settings, SoundPlayer &player);

  // Shows the window modally with the settings' alarm text and sound, returning when it has been
  // closed.
  void ring();

  // Snooze: tells the program (snoozed) and closes.
  void snooze();
  // OK, and the window system's close command: tells the program (dismissed) and closes.
  void dismiss();
  void reject() override { dismiss(); }

  // What a screen reader announces as the window opens: the alarm text, and the line about the
  // sound when there is one.
  QString announcement() const;

signals:
  // Snooze ended the ringing: the alarm should ring again five minutes from now.
  void snoozed();
  // OK or the close command ended it: the alarm stays off.
  void dismissed();

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void changeEvent(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  // No key has a role here: Escape, Return, Space and letters, meant for another window, leave
  // the alarm ringing. The window system's close command acts as OK.
  void keyPressEvent(QKeyEvent *event) override;

private:
  LabelButton *makeButtonLabel(const char *name, const QString &text, int left);
  // A centred label that wraps plain text, in a font of `pixelSize` pixels.
  QLabel *makeTextLabel(const char *name, const QRect &place, int pixelSize, bool bold);
  // No sound could be played: a second, smaller line says so and why, the window asks for the
  // user's attention, and standard error gets the reason once.
  void showSoundProblem(const QString &reason);
  // The alarm's own sound could not be played (`reason`) and the first built-in one plays instead:
  // the second line names the sound and why, and standard error gets it once.
  void showReplacedSound(const QString &reason);
  // The sound is heard again (the sound server came back): the problem line goes, the request for
  // attention ends, and the line about a replaced sound, if there was one, comes back.
  void showSoundBack();
  void setBold(QWidget *label, bool bold);

  ClockSettings &settings_;
  SoundPlayer &player_;
  QLabel *textLabel_ = nullptr;
  QFont textFont_;  // the text's designed font
  LabelButton *snoozeLabel_ = nullptr;
  LabelButton *okLabel_ = nullptr;
  QLabel *soundProblemLabel_ = nullptr;
  QFont problemFont_;     // the problem line's designed font
  bool silent_ = false;   // no sound plays: that line stays until the sound comes back
  QString replacedLine_;  // the line about a replaced sound, while the window is open
};

}  // namespace pendrel
