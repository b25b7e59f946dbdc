#include "app/program/SettingsReset.h"

#include "app/program/SessionEnd.h"
#include "core/platform/SettingsFolders.h"
#include "core/platform/SystemClock.h"
#include "core/settings/SettingsFileFormat.h"
#include "ui/common/ErrorReport.h"
#include "ui/common/InfoMessage.h"

#include <QCoreApplication>

#include <cstdlib>
#include <exception>

namespace pendrel {

bool resetSettingsFile(bool global) {
  try {
    writeDefaultSettingsFile(settingsFilePath(global), now());
  } catch (...) {
    reportException(std::current_exception());
    return false;
  }
  // The reset is done and its backup kept: the end of the session (TERM, HUP, INT) closes the
  // box as the clock would close, with code 0, instead of waiting for it.
  SessionEnd sessionEnd;
  QObject::connect(&sessionEnd, &SessionEnd::endRequested, [] {
    SessionEnd::saveFinished(true);
    QCoreApplication::exit(EXIT_SUCCESS);
  });
  showInfoMessage(nullptr, QStringLiteral("resetMessage"),
                  QStringLiteral("Pendrel reset. Start program without switches."));
  return true;
}

}  // namespace pendrel
