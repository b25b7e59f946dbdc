#include "program/SettingsReset.h"

#include "common/ErrorReport.h"
#include "common/StayUnminimised.h"
#include "platform/ConfigFolders.h"
#include "platform/SystemClock.h"
#include "settings/ConfigFile.h"

#include <QMessageBox>

#include <exception>

namespace pendrel {

bool resetSettingsFile(bool global) {
  try {
    resetConfigFile(configFilePath(global), now());
  } catch (...) {
    reportException(std::current_exception());
    return false;
  }
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Pendrel"),
                  QStringLiteral("Pendrel reset. Start program without switches."), QMessageBox::Ok);
  box.setObjectName(QStringLiteral("resetMessage"));
  stayUnminimised(box);
  box.exec();
  return true;
}

}  // namespace pendrel
