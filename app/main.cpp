// Pendrel: a small desktop clock.

#include "app/CommandLine.h"
#include "app/PendrelApplication.h"
#include "clock/ClockMenu.h"
#include "clock/ClockWindow.h"
#include "clock/FaceChooser.h"
#include "info/AboutWindow.h"
#include "info/SplashWindow.h"
#include "platform/LocaleData.h"

#include <QObject>

#include <cstdlib>

int main(int argc, char *argv[]) {
  pendrel::setProgramArguments(argc, argv);
  // Qt sees only the program's name: its own options (-platform, -style, -reverse ...) must not
  // change or stop the clock, whose arguments are its three switches and nothing else.
  int qtArgc = argc > 0 ? 1 : 0;
  pendrel::PendrelApplication app(qtArgc, argv);

  // Program-wide data first: the locale data of the format language.
  pendrel::loadSystemLocaleFormat();

  // The windows, hidden, each created once and reused for the whole run, in this order. The
  // clock window reads the command line while it is created; after a reset nothing else is made.
  pendrel::ClockWindow clock;
  if (clock.resetDone())
    return EXIT_SUCCESS;
  pendrel::AboutWindow about;
  pendrel::FaceChooser faceChooser;
  // The alarm settings dialog is created here.
  // The alarm window is created here.
  // The splash counts down from here, its creation.
  pendrel::SplashWindow splash;
  // The format editor is created here.

  // The menu's commands show their windows modally; each returns when its window closes.
  pendrel::ClockMenu *menu = clock.menu();
  QObject::connect(menu, &pendrel::ClockMenu::faceChooserRequested, &faceChooser,
                   [&faceChooser] { faceChooser.exec(); });
  QObject::connect(menu, &pendrel::ClockMenu::aboutRequested, &about, [&about] { about.exec(); });
  // The alarm settings dialog: connect ClockMenu::alarmSettingsRequested here.
  // The format editor: connect ClockMenu::formatEditorRequested here.
  clock.setSplash([&splash] { splash.exec(); });

  // The start-up runs before the first showing: the stored place, stay-on-top, opacity and shape
  // are then in force when the window is mapped. The splash shows during it, before the event
  // loop runs, as the only window on the screen: its closing must not count as the end of the
  // program's last window.
  QApplication::setQuitOnLastWindowClosed(false);
  clock.startUp();
  clock.show();
  QApplication::setQuitOnLastWindowClosed(true);
  return app.exec();
}
