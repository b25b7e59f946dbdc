#pragma once
// The settings file as the program uses it: loaded into the settings at start, saved from them at
// close and at the session's end. Errors a user can meet are reported to the user.

#include "core/settings/SettingValues.h"

#include <string>

namespace pendrel {

class ClockSettings;
struct LocaleFormat;

class SettingsFile {
public:
  // The alarm time is written and read with `locale`, the program's locale data.
  SettingsFile(ClockSettings &settings, const LocaleFormat &locale, std::string path);

  const std::string &path() const { return path_; }

  // Reads the file and puts its values into the settings (each key with its fallback). A file
  // that exists but cannot be read is reported; the clock then runs on the fallbacks and leaves
  // that file alone at close. Lines that could not be read are reported too, and the file stays
  // as it is until a setting changes; the save then keeps a copy of it beside it first. The settings take the file's values before that report opens, so an
  // alarm stored armed counts from the moment the file was read: a report that stays open past
  // the alarm's time does not put it off until tomorrow.
  void load();
  // Writes the settings. Returns false (after reporting the error) when they could not be written.
  bool save();
  // Writes the settings when the session ends: a failure goes to standard error and does not hold
  // the session up. Does nothing before the file was loaded. False when the write failed.
  bool saveAtSessionEnd();
  // True once load() has run; closing before that saves nothing.
  bool loaded() const { return loaded_; }

private:
  ClockSettings &settings_;
  const LocaleFormat &locale_;
  std::string path_;
  bool loaded_ = false;
  // Writes the settings; throws what the write throws.
  void write();

  // Set when the file existed but could not be read: closing then leaves it untouched.
  bool fileUnreadable_ = false;
  // Set when lines of the file could not be read: the values as loaded, which are not written
  // back (the save would drop those lines); once they change, a copy of the file comes first.
  bool keepUntilChanged_ = false;
  SettingValues loadedValues_;
};

}  // namespace pendrel
