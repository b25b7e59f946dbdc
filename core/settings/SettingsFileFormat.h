#pragma once
// The clock's settings file: its keys, their value forms and fallbacks, saving and the reset.

#include "core/settings/SettingValues.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pendrel {

class IniFile;

// The integer conversion of the file: decimal digits with an optional "-" or "+" sign, nothing
// else (no blanks, no hexadecimal), within the 32-bit range.
std::optional<int32_t> parseInt32(std::string_view text);

// Reads every key, each with its load fallback (never throws). The alarm time is read as written
// under `locale` or another one. A fallback the user must learn of (an alarm time no locale's form
// reads) adds a sentence to `notes`, where given.
SettingValues readSettingValues(const IniFile &ini, const LocaleFormat &locale,
                                std::vector<std::string> *notes = nullptr);

// Writes every key in the save order (the alarm time through renderDateTime("tt") with `locale`).
void writeSettingValues(IniFile &ini, const SettingValues &values, const LocaleFormat &locale);

// Alpha value (0..255) for a loaded percentage text.
int opacityAlpha(const std::string &percentage);

// How a stored font size is shown. A size the clock cannot show as it is (0, or beyond what a
// window can hold) is shown at the nearest size it can and written back as stored (keepStored).
// Exactly one of pointSize and pixelSize is set, or neither for 0.
struct ShownFontSize {
  int pointSize = 0;
  int pixelSize = 0;
  bool keepStored = false;
};
constexpr int MaxPointSize = 1500;
constexpr int MaxPixelSize = 2000;
ShownFontSize shownFontSize(int32_t stored);

// The window system's coordinate range; a stored place beyond it is shown at its edge.
constexpr int32_t MinWindowPosition = -32768;
constexpr int32_t MaxWindowPosition = 32767;
int32_t shownPosition(int32_t stored);

// Writes `values` into the settings file at `path`, keeping everything else it holds (the file is
// read again first). Throws FileError naming the file and the reason, also when the file would
// become larger than MaxReadSize (the old one is then left as it is).
void updateSettingsFile(const std::string &path, const SettingValues &values, const LocaleFormat &locale);

// Writes the default file to `path` (the settings file, whose folder must exist), after copying
// an existing one (each of its lines ended with CR LF) to "<name>_<yyyymmdd_hh_nn_ss>.cfg" beside it
// for `now` ("pendrel_20250314_09_05_07.cfg"); when that name is taken, "..._2.cfg", "..._3.cfg" and
// so on. The backup gets the permissions of the file it copies. A settings file the user may not
// write is left alone. Throws FileError (core/settings/FileAccess.h) naming the file and the reason on
// failure, also when the folder does not exist. Returns the backup's path, or "" when there was no
// file to back up.
std::string writeDefaultSettingsFile(const std::string &path, Days now);

// Copies the settings file at `path`, byte for byte, to the first free backup name that
// writeDefaultSettingsFile would use for `now`, before a save drops lines of it that could not be read.
// Returns the backup's path, or "" when there is no file. Throws FileError.
std::string backUpSettingsFile(const std::string &path, Days now);

}  // namespace pendrel
