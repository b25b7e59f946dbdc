#include "common/SettingsFile.h"

#include "common/ErrorReport.h"
#include "settings/ClockSettings.h"
#include "settings/ConfigFile.h"
#include "settings/IniFile.h"

#include <cstdio>

namespace pendrel {

SettingsFile::SettingsFile(ClockSettings &settings, std::string path)
    : settings_(settings), path_(std::move(path)) {}

void SettingsFile::load() {
  IniFile ini;
  std::exception_ptr unreadable;
  try {
    ini = IniFile::load(path_);
  } catch (...) {
    // The file is there but cannot be read: run on the fallbacks and leave it alone at close.
    fileUnreadable_ = true;
    unreadable = std::current_exception();
  }
  // The settings (and with them the alarm) first, the report after.
  settings_.reload(readConfigValues(ini));
  loaded_ = true;
  if (unreadable)
    reportException(unreadable);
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
