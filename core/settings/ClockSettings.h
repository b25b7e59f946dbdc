#pragma once
// The one settings record of the program, read and written in place by every window.

#include "format/DateTimeFormat.h"

#include <cstdint>
#include <string>

namespace pendrel {

// Colour values are 0x00BBGGRR; this one stands for the platform's default colour.
constexpr int32_t DefaultColorValue = 536870912;

constexpr int32_t ClockSizeSmall = 120;
constexpr int32_t ClockSizeMedium = 160;
constexpr int32_t ClockSizeBig = 200;

struct ClockSettings {
  bool analogOn = false;
  int32_t clockSize = 0;
  int32_t colorHour = 0;
  int32_t colorMinute = 0;
  int32_t colorSecond = 0;
  int32_t clockFace = 0;
  std::string faceFile;
  std::string alarmSound;
  bool alarmOn = false;
  DateTime alarmTime = 0;
  std::string alarmText;
  bool alarmFixed = false;
  std::string dateFormat;
  std::string timeFormat;
  bool globalConfig = true;

  // Sets every field but globalConfig to the code defaults in force until the file is loaded.
  void setCodeDefaults();
};

// The program-wide record. Its fields hold zero values until start-up sets them.
extern ClockSettings clockSettings;

}  // namespace pendrel
