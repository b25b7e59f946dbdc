#include "core/settings/SettingsFileFormat.h"

#include "core/text/AsciiCase.h"
#include "core/text/Lines.h"

#include "core/settings/IniFile.h"
#include "core/settings/SettingsDefaults.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace pendrel {

namespace {

// Reads one key of the settings file with its fallback rules.
class Reader {
public:
  explicit Reader(const IniFile &ini) : ini_(ini) {}

  std::optional<std::string> raw(std::string_view section, std::string_view key) const {
    return ini_.value(section, key);
  }

  // Only "-1" is true.
  bool boolean(std::string_view section, std::string_view key) const {
    return raw(section, key) == std::optional<std::string>("-1");
  }

  int32_t integer(std::string_view section, std::string_view key, int32_t fallback) const {
    const std::optional<std::string> text = raw(section, key);
    if (!text)
      return fallback;
    return parseInt32(*text).value_or(fallback);
  }

  // The value, or `fallback` when the key is missing or its value is empty.
  std::string text(std::string_view section, std::string_view key, std::string_view fallback) const {
    std::optional<std::string> value = raw(section, key);
    if (!value || value->empty())
      return std::string(fallback);
    return std::move(*value);
  }

private:
  const IniFile &ini_;
};

void readStyle(const std::string &words, SettingValues &values) {
  values.bold = values.italic = values.strikeOut = values.underline = false;
  const std::string list = words + ",";
  size_t start = 0;
  for (size_t comma = list.find(','); comma != std::string::npos;
       start = comma + 1, comma = list.find(',', start)) {
    const std::string_view piece = trimControl(std::string_view(list).substr(start, comma - start));
    if (equalIgnoringAsciiCase(piece, "BOLD"))
      values.bold = true;
    else if (equalIgnoringAsciiCase(piece, "ITALIC"))
      values.italic = true;
    else if (equalIgnoringAsciiCase(piece, "STRIKEOUT"))
      values.strikeOut = true;
    else if (equalIgnoringAsciiCase(piece, "UNDERLINE"))
      values.underline = true;
  }
}

std::string styleWords(const SettingValues &values) {
  std::string words = "Standard";
  if (values.bold)
    words += ",Bold";
  if (values.italic)
    words += ",Italic";
  if (values.strikeOut)
    words += ",StrikeOut";
  if (values.underline)
    words += ",Underline";
  return words;
}

// The alarm time as written by this or another locale; noon when no form reads it, and then the
// user is told (an alarm quietly moved to noon would ring at a time nobody set).
Days readAlarmTime(const std::optional<std::string> &text, const LocaleFormat &locale,
                   std::vector<std::string> *notes) {
  const Days fallback = loadFallbacks().alarmTime;
  if (!text || text->empty())
    return fallback;
  if (const std::optional<Days> time = parseTimeTextAnySeparator(*text, locale))
    return *time;
  if (notes)
    notes->push_back("The alarm time \"" + *text + "\" is not a time of day: the alarm is set to noon");
  return fallback;
}

// Each line of `content` (ended by CR LF, LF or CR, or by the end of the text) ended with CR LF.
std::string withCrLfLines(std::string_view content) {
  std::string out;
  out.reserve(content.size() + content.size() / 16 + 2);
  for (const std::string_view line : splitLines(content)) {
    out += line;
    out += "\r\n";
  }
  return out;
}

}  // namespace

std::optional<int32_t> parseInt32(std::string_view text) {
  // from_chars takes a "-" but no "+": a "+" is taken off first, and a sign must not follow it.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-')
      return std::nullopt;
  }
  int32_t value = 0;
  const char *end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end)
    return std::nullopt;
  return value;
}

SettingValues readSettingValues(const IniFile &ini, const LocaleFormat &locale,
                                std::vector<std::string> *notes) {
  const Reader read(ini);
  SettingValues v = loadFallbacks();

  v.onTop = read.boolean("CLOCK", "OnTop");
  v.left = read.integer("CLOCK", "Position-X", v.left);
  v.top = read.integer("CLOCK", "Position-Y", v.top);
  v.analogOn = read.boolean("CLOCK", "Analog");

  v.fontName = read.raw("FONT", "Name").value_or(v.fontName);
  v.fontSize = read.integer("FONT", "Size", v.fontSize);
  readStyle(read.raw("FONT", "Style").value_or(""), v);
  v.foreColor = read.integer("FONT", "ForeColor", v.foreColor);
  v.backColor = read.integer("FONT", "BackColor", v.backColor);

  const std::string percentage = read.raw("OPACITY", "Percentage").value_or("");
  v.percentage = (percentage == "25" || percentage == "50" || percentage == "75") ? percentage : "100";

  const std::string size = toAsciiUpper(read.raw("ANALOG", "ClockSize").value_or(""));
  v.clockSize = size == "MEDIUM" ? ClockSizeMedium : size == "BIG" ? ClockSizeBig : ClockSizeSmall;
  v.colorHour = read.integer("ANALOG", "ColorHour", v.colorHour);
  v.colorMinute = read.integer("ANALOG", "ColorMinute", v.colorMinute);
  v.colorSecond = read.integer("ANALOG", "ColorSecond", v.colorSecond);
  v.clockFace = read.integer("ANALOG", "ClockFace", v.clockFace);
  v.faceFile = read.raw("ANALOG", "FaceFile").value_or("");

  v.alarmSound = read.text("ALARM", "Sound", v.alarmSound);
  v.alarmText = read.text("ALARM", "Text", v.alarmText);
  v.alarmTime = readAlarmTime(read.raw("ALARM", "Time"), locale, notes);
  v.alarmFixed = read.boolean("ALARM", "Fixed");
  v.alarmOn = read.boolean("ALARM", "On");

  const std::string dateFormat = toAsciiLower(read.raw("FORMAT", "Date").value_or(""));
  if (!dateFormat.empty())
    v.dateFormat = dateFormat;
  // One of the editor's time formats, or the first of them.
  const std::string timeFormat = toAsciiLower(read.raw("FORMAT", "Time").value_or(""));
  for (std::string_view accepted : TimeFormatChoices)
    if (timeFormat == accepted)
      v.timeFormat = timeFormat;
  return v;
}

void writeSettingValues(IniFile &ini, const SettingValues &v, const LocaleFormat &locale) {
  auto boolean = [](bool on) { return on ? "-1" : "0"; };
  ini.setValue("CLOCK", "OnTop", boolean(v.onTop));
  ini.setValue("CLOCK", "Position-X", std::to_string(v.left));
  ini.setValue("CLOCK", "Position-Y", std::to_string(v.top));
  ini.setValue("CLOCK", "Analog", boolean(v.analogOn));
  ini.setValue("FONT", "Name", v.fontName);
  ini.setValue("FONT", "Size", std::to_string(v.fontSize));
  ini.setValue("FONT", "Style", styleWords(v));
  ini.setValue("FONT", "ForeColor", std::to_string(v.foreColor));
  ini.setValue("FONT", "BackColor", std::to_string(v.backColor));
  ini.setValue("OPACITY", "Percentage", v.percentage);
  ini.setValue("ANALOG", "ClockSize",
               v.clockSize == ClockSizeMedium ? "Medium"
               : v.clockSize == ClockSizeBig  ? "Big"
                                              : "Small");
  ini.setValue("ANALOG", "ColorHour", std::to_string(v.colorHour));
  ini.setValue("ANALOG", "ColorMinute", std::to_string(v.colorMinute));
  ini.setValue("ANALOG", "ColorSecond", std::to_string(v.colorSecond));
  ini.setValue("ANALOG", "ClockFace", std::to_string(v.clockFace));
  ini.setValue("ANALOG", "FaceFile", v.faceFile);
  ini.setValue("ALARM", "Sound", v.alarmSound);
  ini.setValue("ALARM", "Text", v.alarmText);
  ini.setValue("ALARM", "Time", renderDateTime("tt", v.alarmTime, locale));
  ini.setValue("ALARM", "Fixed", boolean(v.alarmFixed));
  ini.setValue("ALARM", "On", boolean(v.alarmOn));
  ini.setValue("FORMAT", "Date", v.dateFormat);
  ini.setValue("FORMAT", "Time", v.timeFormat);
}

int opacityAlpha(const std::string &percentage) {
  if (percentage == "25")
    return 64;
  if (percentage == "50")
    return 128;
  if (percentage == "75")
    return 191;
  return 255;
}

ShownFontSize shownFontSize(int32_t stored) {
  ShownFontSize shown;
  if (stored > 0) {
    shown.pointSize = std::min<int32_t>(stored, MaxPointSize);
    shown.keepStored = stored > MaxPointSize;
  } else if (stored < 0) {
    // Negated in 64 bits: -INT32_MIN does not fit.
    const int64_t pixels = -static_cast<int64_t>(stored);
    shown.pixelSize = static_cast<int>(std::min<int64_t>(pixels, MaxPixelSize));
    shown.keepStored = pixels > MaxPixelSize;
  } else {
    shown.keepStored = true;
  }
  return shown;
}

int32_t shownPosition(int32_t stored) { return std::clamp(stored, MinWindowPosition, MaxWindowPosition); }

void updateSettingsFile(const std::string &path, const SettingValues &values, const LocaleFormat &locale) {
  IniFile ini = IniFile::load(path);
  writeSettingValues(ini, values, locale);
  const std::string text = ini.serialize();
  // The saved layout can be larger than the file read (CR LF line ends, an empty line between
  // sections): a file the next start would refuse is not written, so nothing is lost for good.
  if (static_cast<std::int64_t>(text.size()) > MaxReadSize)
    throw FileError("Cannot write file \"" + path + "\". The settings would take more than " +
                    std::to_string(MaxReadSize / (1024 * 1024)) + " MB, more than the clock reads");
  writeFileAtomically(path, text, true);
}

namespace {

// Writes `text` to the first free backup name for `now` beside the settings file at `path`.
// A backup never replaces another one: a second backup in the same second gets the next free
// name, so the original settings always survive in some backup.
std::string writeBackup(const std::string &path, std::string_view text, Days now) {
  namespace fs = std::filesystem;
  const fs::path file(path);
  const std::string stem = (file.parent_path() / file.stem()).string() + "_" +
                           renderDateTime("yyyymmdd_hh_nn_ss", now, LocaleFormat{});
  for (int n = 1;; ++n) {
    std::string backupPath = n == 1 ? stem + ".cfg" : stem + "_" + std::to_string(n) + ".cfg";
    if (writeNewFile(backupPath, text, path))
      return backupPath;
    if (n >= 1000)
      throw FileError("Cannot create file \"" + backupPath + "\". File exists");
  }
}

}  // namespace

std::string backUpSettingsFile(const std::string &path, Days now) {
  const std::optional<std::string> old = readWholeFile(path);
  return old ? writeBackup(path, *old, now) : std::string();
}

std::string writeDefaultSettingsFile(const std::string &path, Days now) {
  std::string backupPath;
  if (const std::optional<std::string> old = readWholeFile(path)) {
    // A file the user may not write is not reset; nothing else is written either.
    requireWritableIfExists(path);
    backupPath = writeBackup(path, withCrLfLines(*old), now);
  }
  writeFileAtomically(path, defaultSettingsText(), false);
  return backupPath;
}

}  // namespace pendrel
