#pragma once
// The mapping between the clock window's state (with the settings record) and the settings file:
// loading it at start, saving it at close.

#include "settings/ConfigFile.h"

#include <QDateTime>

#include <cstdint>
#include <optional>

namespace pendrel {

class ClockWindow;

class ClockWindowSettings {
public:
  explicit ClockWindowSettings(ClockWindow &window) : window_(window) {}

  // The values the window and the settings record hold now, as the file would store them.
  ConfigValues currentValues() const;
  // Applies values in the load order; errors of the face and the date hint are reported and
  // loading goes on. An alarm stored armed is armed as of `loadedAt`, the moment the file was
  // read: a report that stays open past the alarm's time does not put it off until tomorrow.
  void apply(const ConfigValues &values, const QDateTime &loadedAt);

  // Reads the settings file and applies it. A file that exists but cannot be read is reported;
  // the clock then runs on the fallbacks and leaves that file alone at close.
  void load();
  // Writes the settings file. Returns false (after reporting the error) when it could not be
  // written.
  bool save();
  // Writes the settings file when the session ends: a failure goes to standard error and does not
  // hold the session up. Does nothing before the file was loaded.
  void saveAtSessionEnd();
  // True once load() has applied the file; closing before that saves nothing.
  bool loaded() const { return loaded_; }

  // The user chose a font: the size read from the file is no longer kept.
  void forgetFontSizeAsRead() { fontSizeAsRead_.reset(); }


private:
  ClockWindow &window_;
  bool loaded_ = false;
  // Set when the file existed but could not be read: closing then leaves it untouched.
  bool fileUnreadable_ = false;
  // A font size from the file that the font could not take as it was (0, or beyond the largest
  // size shown), kept to be written back unchanged.
  std::optional<int32_t> fontSizeAsRead_;
  // The place read from the file, written back while the window stands where it put it.
  int32_t storedLeft_ = 0;
  int32_t storedTop_ = 0;
};

}  // namespace pendrel
