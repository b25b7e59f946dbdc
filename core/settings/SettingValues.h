#pragma once
// Every value the settings file persists, in the form the program applies. The record holds
// plain values only; ClockSettings keeps the program's one instance, and SettingsDefaults the three
// sets of defaults.

#include "core/format/DateTimeFormat.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pendrel {

// Colour values are 0x00BBGGRR; this one stands for the platform's default colour.
constexpr int32_t DefaultColorValue = 536870912;

// The dial's three sizes, in pixels.
constexpr int32_t ClockSizeSmall = 120;
constexpr int32_t ClockSizeMedium = 160;
constexpr int32_t ClockSizeBig = 200;

// The six time formats of the clock text, in the order the format editor offers them; the first is
// the one used for anything else.
constexpr std::array<std::string_view, 6> TimeFormatChoices = {"hh:mm:ss", "hh:mm:ss am/pm", "h:mm:ss am/pm",
                                                               "hh:mm",    "hh:mm am/pm",    "h:mm am/pm"};

struct SettingValues {
  // [CLOCK]
  bool onTop = false;
  // The place as stored: the window is shown at the nearest place the window system can reach
  // (shownPosition) and the stored one changes only when the user moves the clock.
  int32_t left = 0;
  int32_t top = 0;
  bool analogOn = false;
  // [FONT] of the time text. The size as stored: points, or pixels when negative (shownFontSize).
  std::string fontName;
  int32_t fontSize = 0;
  bool bold = false, italic = false, strikeOut = false, underline = false;
  int32_t foreColor = 0;
  int32_t backColor = 0;
  // [OPACITY] "100", "75", "50" or "25".
  std::string percentage;
  // [ANALOG]
  int32_t clockSize = 0;
  int32_t colorHour = 0;
  int32_t colorMinute = 0;
  int32_t colorSecond = 0;
  int32_t clockFace = 0;
  std::string faceFile;  // empty: the built-in face clockFace
  // [ALARM]
  std::string alarmSound;
  std::string alarmText;
  Days alarmTime = 0;  // a time of day, 0 <= value < 1
  bool alarmFixed = false;
  bool alarmOn = false;
  // [FORMAT]
  std::string dateFormat;
  std::string timeFormat;

  bool operator==(const SettingValues &) const = default;
};

}  // namespace pendrel
