#include "app/program/ProgramWindows.h"

#include "core/settings/ClockSettings.h"
#include "ui/alarm/AlarmSettingsDialog.h"
#include "ui/alarm/AlarmWindow.h"
#include "ui/clock/ClockMenu.h"
#include "ui/clock/ClockWindow.h"
#include "ui/clock/FaceChooser.h"
#include "ui/common/ErrorReport.h"
#include "ui/format/FormatEditor.h"
#include "ui/info/AboutWindow.h"
#include "ui/info/SplashWindow.h"

#include <utility>

namespace pendrel {

namespace {

// Connects a menu request to showing `window` modally; the menu item is enabled by this.
template <class Signal, class Window>
void openFromMenu(ClockMenu *menu, Signal signal, Window &window) {
  QObject::connect(menu, signal, &window, [&window] { guarded([&window] { window.exec(); }); });
}

}  // namespace

ProgramWindows::ProgramWindows(ClockWindow &clock, ClockSettings &settings, SoundPlayer &player,
                               const LocaleFormat &locale, const ProgramOptions &options)
    : clock_(clock) {
  // The dialogs the clock's menu opens belong to the clock: the window manager keeps them above
  // it, also when it stays on top.
  about_ = new AboutWindow(&clock_);
  faceChooser_ = new FaceChooser(settings, &clock_);
  alarmSettings_ = new AlarmSettingsDialog(settings, player, locale, &clock_);
  alarmWindow_ = std::make_unique<AlarmWindow>(settings, player);
  // The splash counts down from its creation, not from its showing.
  splash_ = std::make_unique<SplashWindow>(!options.noSplash);
  formatEditor_ = new FormatEditor(settings, locale, &clock_);

  ClockMenu *menu = clock_.menu();
  // Whether the chooser was confirmed or cancelled, the dial then shows the face the settings
  // name, read afresh (a choice that changed them has shown it already).
  QObject::connect(menu, &ClockMenu::faceChooserRequested, faceChooser_, [this, &settings] {
    guarded([this, &settings] {
      const auto face = [&settings] { return std::pair(settings->clockFace, settings->faceFile); };
      const auto before = face();
      faceChooser_->exec();
      if (face() == before)
        clock_.showFace();
    });
  });
  openFromMenu(menu, &ClockMenu::formatEditorRequested, *formatEditor_);
  openFromMenu(menu, &ClockMenu::alarmSettingsRequested, *alarmSettings_);
  openFromMenu(menu, &ClockMenu::aboutRequested, *about_);
}

ProgramWindows::~ProgramWindows() = default;

}  // namespace pendrel
