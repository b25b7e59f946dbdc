// Pendrel: a small desktop clock.

#include "app/CommandLine.h"
#include "app/ErrorReport.h"
#include "app/PendrelApplication.h"
#include "clock/ClockMenu.h"
#include "clock/ClockWindow.h"
#include "format/FormatEditor.h"
#include "platform/LocaleData.h"

#include <cstdlib>

int main(int argc, char *argv[]) {
  pendrel::setProgramArguments(argc, argv);
  // Qt sees only the program's name: its own options (-platform, -style, -reverse ...) must not
  // change or stop the clock, whose arguments are its three switches and nothing else.
  int qtArgc = argc > 0 ? 1 : 0;
  pendrel::PendrelApplication app(qtArgc, argv);
  QApplication::setQuitOnLastWindowClosed(true);

  // Program-wide data first: the locale data of the format language.
  pendrel::loadSystemLocaleFormat();

  pendrel::ClockWindow clock;
  if (clock.resetDone())
    return EXIT_SUCCESS;

  // The other windows, each created once and shown modally from the clock's menu.
  pendrel::FormatEditor formatEditor(clock);
  QObject::connect(clock.menu(), &pendrel::ClockMenu::formatEditorRequested, &formatEditor,
                   [&formatEditor] { pendrel::guarded([&formatEditor] { formatEditor.exec(); }); });

  // The start-up runs before the first showing: the stored place, stay-on-top, opacity and shape
  // are then in force when the window is mapped.
  clock.startUp();
  clock.show();
  return app.exec();
}
