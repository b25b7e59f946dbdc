#pragma once
// The running clock: the settings, the alarm, the settings file, every window and the one-second
// tick, from the start-up to the end of the session. The windows only show the settings and the
// time; this object decides when the file is read and written and when the clock ticks.
//
// Start, in order: the settings (code defaults), the alarm, the sound player, the settings file, then
// the windows, hidden, the clock first (ProgramWindows creates the rest). startUp() runs the first
// activation's steps: the splash, the code defaults, the date hint, the settings file, the tick.
// Closing the clock saves the settings; a save that fails keeps the clock open.
//
// The alarm's decisions are written into the settings here and nowhere else: the alarm reads the
// settings, and the windows learn of a ring or a snooze from them.

#include "app/program/ProgramWindows.h"
#include "audio/platform/SoundPlayer.h"
#include "core/alarm/AlarmClock.h"
#include "core/format/DateTimeFormat.h"
#include "core/settings/ClockSettings.h"
#include "core/settings/CommandLine.h"
#include "ui/clock/ClockWindow.h"
#include "ui/common/SettingsFile.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace pendrel {

class SessionEnd;

class ClockProgram : public QObject {
  Q_OBJECT
public:
  // The settings file is the default one, or the user's own with "-local"; the splash shows at
  // start unless "-nosplash" is given.
  explicit ClockProgram(const ProgramOptions &options);
  ~ClockProgram() override;

  ClockSettings &settings() { return settings_; }
  // The locale data every window renders the time with; the system's, reloaded when it changes.
  LocaleFormat &localeFormat() { return locale_; }
  SoundPlayer &soundPlayer() { return soundPlayer_; }
  AlarmClock &alarm() { return alarm_; }
  SettingsFile &settingsFile() { return file_; }
  ClockWindow &clock() { return clock_; }
  ProgramWindows &windows() { return windows_; }

  // The first activation's steps, once. main runs them before the clock is first shown, so the
  // window manager never places the clock itself.
  void startUp();
  bool started() const { return started_; }
  // Whether the tick runs (the start-up switches it on as its last step; closing, off).
  bool ticking() const { return ticking_; }
  // One tick: the time display, the alarm check, the date hint on a new day.
  void tick();
  // When the alarm is due at `now` (and not ringing already): switches it off and rings the alarm
  // window, returning when that has closed.
  void ringAlarmIfDue(const QDateTime &now);
  // The alarm window's Snooze: the alarm rings again five minutes from now.
  void snoozeAlarm();

  // Turns SIGTERM, SIGHUP, SIGINT and the session manager's save request into the session's end
  // (the program's own process only: the handlers are process-wide).
  void watchSessionEnd();
  // True once a termination signal has arrived (during the start-up's splash, say).
  bool sessionEnded() const;
  // The session ends: the settings are saved (a failure goes to standard error) and the program
  // ends, whatever window is open: with code 0, or 1 when the settings could not be saved.
  void endSession();
  // The exit code endSession() chose.
  int sessionEndCode() const { return sessionEndCode_; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void armTick(QTime now);
  // The clock's close: true when the settings were saved (or need not be) and it may close.
  bool saveOnClose();

  LocaleFormat locale_;
  ClockSettings settings_;
  AlarmClock alarm_;
  // The alarm window's and the preview's; it ends (its sound stopped) after the windows.
  SoundPlayer soundPlayer_;
  SettingsFile file_;
  ClockWindow clock_;
  ProgramWindows windows_;
  QTimer tickTimer_;
  std::unique_ptr<SessionEnd> sessionEnd_;
  const bool showSplash_;
  bool started_ = false;
  bool ticking_ = false;
  int sessionEndCode_ = 0;
};

}  // namespace pendrel
