#include "app/program/SettingsReset.h"

#include "core/platform/ConfigFolders.h"
#include "core/platform/SystemClock.h"
#include "core/settings/ConfigFile.h"
#include "ui/common/ErrorReport.h"
#include "ui/common/InfoMessage.h"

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
