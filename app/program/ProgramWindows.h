#pragma once
// The program's windows besides the clock: each created once at start, hidden, in a fixed order
// after the clock window, and reused; the clock's menu opens them modally. The program shows the
// splash at start and the alarm window when the alarm is due.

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
class SplashWindow;

class ProgramWindows {
public:
  // Creates the windows on the program's settings and connects the clock's menu to them; the
  // splash counts down from here unless the options say "nosplash".
  ProgramWindows(ClockWindow &clock, ClockSettings &settings, const ProgramOptions &options);
  ~ProgramWindows();

  AboutWindow &about() const { return *about_; }
  FaceChooser &faceChooser() const { return *faceChooser_; }
  AlarmSettingsDialog &alarmSettings() const { return *alarmSettings_; }
  AlarmWindow &alarmWindow() const { return *alarmWindow_; }
  SplashWindow &splash() const { return *splash_; }
  FormatEditor &formatEditor() const { return *formatEditor_; }

private:
  ClockWindow &clock_;
  // In the order of their creation.
  std::unique_ptr<AboutWindow> about_;
  std::unique_ptr<FaceChooser> faceChooser_;
  std::unique_ptr<AlarmSettingsDialog> alarmSettings_;
  std::unique_ptr<AlarmWindow> alarmWindow_;
  std::unique_ptr<SplashWindow> splash_;
  std::unique_ptr<FormatEditor> formatEditor_;
};

}  // namespace pendrel
