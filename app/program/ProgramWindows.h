#pragma once
// The program's windows besides the clock: each created once at start, hidden, in a fixed order
// after the clock window, and reused; the clock's menu opens them modally. The program shows the
// splash at start and the alarm window when the alarm is due.
//
// Each window has one owner. The dialogs the clock's menu opens are the clock's children (the
// window manager keeps them above it): the clock deletes them, and this only points at them. The
// alarm window and the splash stand alone, and this owns them.

#include "core/settings/CommandLine.h"

#include <memory>

namespace pendrel {

class AboutWindow;
class AlarmSettingsDialog;
class AlarmWindow;
class ClockSettings;
class ClockWindow;
class FaceChooser;
class FormatEditor;
class SoundPlayer;
struct LocaleFormat;
class SplashWindow;

class ProgramWindows {
public:
  // Creates the windows on the program's settings, sound player and locale data and connects the
  // clock's menu to them; the splash counts down from here unless the options say "nosplash".
  ProgramWindows(ClockWindow &clock, ClockSettings &settings, SoundPlayer &player, const LocaleFormat &locale,
                 const ProgramOptions &options);
  ~ProgramWindows();

  AboutWindow &about() const { return *about_; }
  FaceChooser &faceChooser() const { return *faceChooser_; }
  AlarmSettingsDialog &alarmSettings() const { return *alarmSettings_; }
  AlarmWindow &alarmWindow() const { return *alarmWindow_; }
  SplashWindow &splash() const { return *splash_; }
  FormatEditor &formatEditor() const { return *formatEditor_; }

private:
  ClockWindow &clock_;
  // In the order of their creation. The clock's children:
  AboutWindow *about_ = nullptr;
  FaceChooser *faceChooser_ = nullptr;
  AlarmSettingsDialog *alarmSettings_ = nullptr;
  FormatEditor *formatEditor_ = nullptr;
  // Owned here:
  std::unique_ptr<AlarmWindow> alarmWindow_;
  std::unique_ptr<SplashWindow> splash_;
};

}  // namespace pendrel
