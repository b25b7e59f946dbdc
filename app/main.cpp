// Pendrel: a small desktop clock.

#include "app/program/ClockProgram.h"
#include "app/program/PendrelApplication.h"
#include "app/program/SessionEnd.h"
#include "app/program/SettingsReset.h"
#include "core/platform/DisplayPlatform.h"
#include "core/platform/SessionBus.h"
#include "core/settings/CommandLine.h"
#include "ui/clock/Artwork.h"
#include "ui/common/SettingsFile.h"
#include "ui/platform/X11Display.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

pendrel::ClockProgram *runningProgram = nullptr;

// When the X server goes away, Qt ends the process with exit(1) from the event loop. The settings
// are still intact then and the save touches no window system, so they are saved on the way out
// (the file is replaced in one step either way).
void saveWhenTheDisplayIsGone() {
  if (runningProgram)
    runningProgram->settingsFile().saveAtSessionEnd();
}

// Qt ends the process with abort() and a core dump when its platform plugin cannot start (one
// that is not installed, a Wayland compositor that is not there). While the application object is
// made, that is one line on standard error and exit code 1 instead.
QtMessageHandler qtMessageHandler = nullptr;

void onStartMessage(QtMsgType type, const QMessageLogContext &context, const QString &message) {
  if (type != QtFatalMsg) {
    if (qtMessageHandler)
      qtMessageHandler(type, context, message);
    else
      std::fprintf(stderr, "%s\n", qPrintable(message));
    return;
  }
  std::fprintf(stderr,
               "pendrel: cannot show the clock on the platform \"%s\" (%s). Start it in a desktop "
               "session, or check QT_QPA_PLATFORM.\n",
               qgetenv("QT_QPA_PLATFORM").constData(),
               qPrintable(message.section(u'\n', 0, 0).section(QStringLiteral(". "), 0, 0)));
  std::_Exit(EXIT_FAILURE);
}

}  // namespace

int main(int argc, char *argv[]) {
  // The session may end while the clock starts: the signal waits for the handlers.
  pendrel::SessionEnd::holdTerminationSignals();
  const pendrel::ProgramOptions options = pendrel::parseProgramOptions(argc, argv);
  // Answered at once, without a display.
  if (options.help || options.version) {
    std::fputs((options.help ? pendrel::usageText() : pendrel::versionText() + "\n").c_str(), stdout);
    return EXIT_SUCCESS;
  }
  pendrel::preferX11WhereOffered();
  // Without a display Qt aborts with a core dump: say what is missing instead.
  if (const std::string missing = pendrel::missingDisplayMessage(); !missing.empty()) {
    std::fprintf(stderr, "%s\n", missing.c_str());
    return EXIT_FAILURE;
  }
  // Nor when DISPLAY names an X server that does not answer. A server that answers is held until
  // Qt has connected too, so that it cannot reset in between.
  pendrel::X11DisplayHold display;
  if (!display.problem().empty()) {
    std::fprintf(stderr, "%s\n", display.problem().c_str());
    return EXIT_FAILURE;
  }
  // Qt sees only the program's name: its own options (-platform, -style, -reverse ...) must not
  // change or stop the clock, whose arguments are its three switches and nothing else.
  int qtArgc = argc > 0 ? 1 : 0;
  // Idle cost: no D-Bus daemon started for nothing, no X round trip at every paint.
  pendrel::preventSessionBusAutoLaunch();
  const bool plainTransfer = pendrel::preferPlainImageTransfer();
  qtMessageHandler = qInstallMessageHandler(onStartMessage);
  pendrel::PendrelApplication app(qtArgc, argv);
  qInstallMessageHandler(qtMessageHandler);
  display.release();
  pendrel::takeBackImageTransferSwitch(plainTransfer);
  // The task bar and the window switcher find the menu entry, and with it the program's icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("com.corvamet.Pendrel"));
  QApplication::setWindowIcon(pendrel::applicationIcon());

  // Which settings file, and a reset of it: a reset that was done ends the program before any
  // window of the clock exists.
  const bool globalSettings = !options.local;
  if (options.reset && pendrel::resetSettingsFile(globalSettings))
    return EXIT_SUCCESS;

  // The settings, the alarm and the settings file, which every window is given; then the
  // windows, hidden, each created once and reused for the whole run, in their order.
  pendrel::ClockProgram program(options);
  // The session's end closes the clock as its menu's Close does: the settings are saved.
  program.watchSessionEnd();

  // The start-up runs before the first showing: the stored place, stay-on-top, opacity and shape
  // are then in force when the window is mapped. The splash shows during it, before the event
  // loop runs, as the only window on the screen: its closing must not count as the end of the
  // program's last window.
  QApplication::setQuitOnLastWindowClosed(false);
  program.startUp();
  if (program.sessionEnded())
    return program.sessionEndCode();
  program.clock().show();
  QApplication::setQuitOnLastWindowClosed(true);
  runningProgram = &program;
  std::atexit(saveWhenTheDisplayIsGone);
  const int code = app.exec();
  runningProgram = nullptr;
  return code;
}
