#include "ui/common/SettingsFile.h"

#include "core/platform/SystemClock.h"
#include "core/settings/ClockSettings.h"
#include "core/settings/IniFile.h"
#include "core/settings/SettingsFileFormat.h"
#include "ui/common/ErrorReport.h"

#include <QStringList>

#include <cstdio>
#include <string>
#include <vector>

namespace pendrel {

namespace {

// "Lines 3, 7 and 12 were left out: they are not UTF-8 text", naming at most ten of them.
std::string unreadLinesNote(const std::vector<int> &lines) {
  constexpr std::size_t Named = 10;
  std::string list;
  for (std::size_t i = 0; i < lines.size() && i < Named; ++i) {
    if (i > 0)
      list += i + 1 == lines.size() ? " and " : ", ";
    list += std::to_string(lines[i]);
  }
  if (lines.size() > Named)
    list += " and " + std::to_string(lines.size() - Named) + " more";
  return (lines.size() == 1 ? "Line " + list + " was" : "Lines " + list + " were") +
         " left out: not UTF-8 text. The file is kept as it is until a setting changes; it is "
         "then saved without them, and a copy of it as it is now is kept beside it";
}

}  // namespace

SettingsFile::SettingsFile(ClockSettings &settings, const LocaleFormat &locale, std::string path)
    : settings_(settings), locale_(locale), path_(std::move(path)) {}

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
  // The settings (and with them the alarm) first, the report after; the unread lines come first
  // in it.
  std::vector<std::string> notes;
  if (!ini.unreadLines().empty())
    notes.push_back(unreadLinesNote(ini.unreadLines()));
  settings_.reload(readSettingValues(ini, locale_, &notes));
  loaded_ = true;
  if (!ini.unreadLines().empty()) {
    keepUntilChanged_ = true;
    loadedValues_ = settings_.values();
  }
  if (unreadable) {
    reportException(unreadable);
  } else if (!notes.empty()) {
    // One report: a second one would only go to standard error while the first is open.
    QStringList lines;
    for (const std::string &note : notes)
      lines << QString::fromStdString(note);
    reportError(QStringLiteral("In \"%1\":\n%2").arg(QString::fromStdString(path_), lines.join(u".\n")));
  }
}

void SettingsFile::write() {
  if (keepUntilChanged_) {
    if (settings_.values() == loadedValues_)
      return;
    backUpSettingsFile(path_, now());
  }
  updateSettingsFile(path_, settings_.values(), locale_);
  keepUntilChanged_ = false;
}

bool SettingsFile::saveAtSessionEnd() {
  if (!loaded_ || fileUnreadable_)
    return true;
  try {
    write();
  } catch (const std::exception &e) {
    std::fprintf(stderr, "pendrel: settings not saved: %s\n", e.what());
    return false;
  }
  return true;
}

bool SettingsFile::save() {
  if (fileUnreadable_) {
    std::fprintf(stderr,
                 "pendrel: settings not saved: the configuration file could not be read "
                 "at start\n");
    return true;
  }
  try {
    write();
  } catch (...) {
    reportException(std::current_exception());
    return false;
  }
  return true;
}

}  // namespace pendrel
