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

struct TClockSettings {
  bool AnalogOn = false;
  int32_t ClockSize = 0;
  int32_t ColorHour = 0;
  int32_t ColorMinute = 0;
  int32_t ColorSecond = 0;
  int32_t ClockFace = 0;
  std::string FaceFile;
  std::string AlarmSound;
  bool AlarmOn = false;
  TDateTime AlarmTime = 0;
  std::string AlarmText;
  bool AlarmFixed = false;
  std::string DateFormat;
  std::string TimeFormat;
  bool GlobalConfig = true;

  // Sets every field but GlobalConfig to the code defaults in force until the file is loaded.
  void SetCodeDefaults();
};

// The program-wide record. Its fields hold zero values until start-up sets them.
extern TClockSettings ClockSettings;

}  // namespace pendrel
