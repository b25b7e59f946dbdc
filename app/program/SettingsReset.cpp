#include "program/SettingsReset.h"

#include "common/ErrorReport.h"
#include "common/InfoMessage.h"
#include "platform/ConfigFolders.h"
#include "platform/SystemClock.h"
#include "settings/ConfigFile.h"


#include <exception>

namespace pendrel {

bool resetSettingsFile(bool global) {
  try {
    resetConfigFile(configFilePath(global), now());
  } catch (...) {
    reportException(std::current_exception());
    return false;
  }
  showInfoMessage(nullptr, QStringLiteral("resetMessage"),
                  QStringLiteral("Pendrel reset. Start program without switches."));
  return true;
}

}  // namespace pendrel
