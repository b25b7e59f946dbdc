#include "common/SettingsFile.h"

#include "alarm/AlarmClock.h"
#include "common/ErrorReport.h"
#include "settings/ClockSettings.h"
#include "settings/ConfigFile.h"
#include "settings/IniFile.h"
#include "platform/SystemClock.h"

#include <cstdio>

namespace pendrel {

SettingsFile::SettingsFile(ClockSettings &settings, AlarmClock &alarm, std::string path)
    : settings_(settings), alarm_(alarm), path_(std::move(path)) {}

void SettingsFile::load() {
  const QDateTime loadedAt = nowLocal();
  IniFile ini;
  try {
    ini = IniFile::load(path_);
  } catch (...) {
    // The file is there but cannot be read: run on the fallbacks and leave it alone at close.
    fileUnreadable_ = true;
    reportException(std::current_exception());
  }
  const ConfigValues values = readConfigValues(ini);
  settings_.reload(values);
  // An alarm stored armed rings at the next passing of its time after the loading.
  if (values.alarmOn)
    alarm_.arm(loadedAt);
  else
    alarm_.disarm();
  loaded_ = true;
}

void SettingsFile::saveAtSessionEnd() {
  if (!loaded_ || fileUnreadable_)
    return;
  try {
    updateConfigFile(path_, settings_.values());
  } catch (const std::exception &e) {
    std::fprintf(stderr, "pendrel: settings not saved: %s\n", e.what());
  }
}

bool SettingsFile::save() {
  if (fileUnreadable_) {
    std::fprintf(stderr, "pendrel: settings not saved: the configuration file could not be read "
                         "at start\n");
    return true;
  }
  try {
    updateConfigFile(path_, settings_.values());
  } catch (...) {
    reportException(std::current_exception());
    return false;
  }
  return true;
}

}  // namespace pendrel
