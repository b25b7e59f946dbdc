#include "app/ProgramWindows.h"

#include "app/ErrorReport.h"
#include "clock/ClockMenu.h"
#include "clock/ClockWindow.h"
#include "format/FormatEditor.h"

namespace pendrel {

namespace {

// Connects a menu request to showing `window` modally; the menu item is enabled by this.
template <class Signal, class Window>
void openFromMenu(ClockMenu *menu, Signal signal, Window &window) {
  QObject::connect(menu, signal, &window, [&window] { guarded([&window] { window.exec(); }); });
}

}  // namespace

ProgramWindows::ProgramWindows(ClockWindow &clock) : clock_(clock) {
  formatEditor_ = std::make_unique<FormatEditor>(clock_);
  openFromMenu(clock_.menu(), &ClockMenu::formatEditorRequested, *formatEditor_);
}

ProgramWindows::~ProgramWindows() = default;

}  // namespace pendrel
