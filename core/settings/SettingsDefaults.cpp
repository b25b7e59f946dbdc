#include "core/settings/SettingsDefaults.h"

#include <array>
#include <string_view>

namespace pendrel {

namespace {

// The hand colours are the same in all three sets.
constexpr int32_t Green = 32768;
constexpr int32_t Blue = 16711680;
constexpr int32_t Red = 255;

SettingValues makeCodeDefaults() {
  SettingValues v;
  // The window as designed: on top, 75 % opaque, the toolkit's font and colours.
  v.onTop = true;
  v.percentage = "75";
  v.foreColor = 0;
  v.backColor = DefaultColorValue;
  v.analogOn = false;
  v.clockSize = ClockSizeSmall;
  v.colorHour = Green;
  v.colorMinute = Blue;
  v.colorSecond = Red;
  v.clockFace = 0;
  v.alarmSound = "Alarm01";
  v.alarmOn = false;
  v.alarmTime = 0.5;  // noon
  v.alarmText = "Wake up!";
  v.alarmFixed = false;
  v.dateFormat = "dddd dd mmmm yyyy";
  v.timeFormat = std::string(TimeFormatChoices[0]);
  return v;
}

// The code defaults but for these: a missing or invalid key reads as on a first start without a
// file, a normal, fully opaque window at 256, 130 with a font of its own.
SettingValues makeLoadFallbacks() {
  SettingValues v = makeCodeDefaults();
  v.onTop = false;
  v.left = 256;
  v.top = 130;
  v.fontName = "Arial";
  v.fontSize = 14;
  v.percentage = "100";
  v.alarmText = "Wake up!!!";
  v.dateFormat = "dddd d mmmm yyyy";
  return v;
}

constexpr std::array<std::string_view, 34> ResetFileLines = {
    "[CLOCK]",
    "OnTop=-1",
    "Position-X=60",
    "Position-Y=5",
    "Analog=0",
    "",
    "[FONT]",
    "Name=Microsoft Sans Serif",
    "Size=16",
    "ForeColor=0",
    "BackColor=536870912",
    "Style=Standard",
    "",
    "[OPACITY]",
    "Percentage=75",
    "",
    "[ANALOG]",
    "ClockSize=Medium",
    "ColorHour=32768",
    "ColorMinute=16711680",
    "ColorSecond=255",
    "ClockFace=0",
    "FaceFile=",
    "",
    "[ALARM]",
    "Sound=Alarm01",
    "Text=Wake up!",
    "Time=12:00:00",
    "Fixed=0",
    "On=0",
    "",
    "[FORMAT]",
    "Date=dddd d mmmm yyyy",
    "Time=hh:mm:ss",
};

}  // namespace

const SettingValues &codeDefaults() {
  static const SettingValues values = makeCodeDefaults();
  return values;
}

const SettingValues &loadFallbacks() {
  static const SettingValues values = makeLoadFallbacks();
  return values;
}

std::string defaultSettingsText() {
  std::string text;
  for (std::string_view line : ResetFileLines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace pendrel
