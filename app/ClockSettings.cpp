/*
 * Defines the shared settings record and the values it starts from.
 */
#include "app/ClockSettings.h"

namespace pendrel {

TClockSettings ClockSettings;

void TClockSettings::SetCodeDefaults() {
  AnalogOn = false;
  ClockSize = ClockSizeSmall;
  // In 0x00BBGGRR order 32768 is 0x008000, the middle byte; 16711680 is 0xFF0000, the high one.
  ColorHour = 32768;      // green
  ColorMinute = 16711680; // blue
  ColorSecond = 255;      // red
  ClockFace = 0;
  FaceFile.clear();
  AlarmSound = "Alarm01";
  AlarmOn = false;
  AlarmTime = 0.5;  // noon
  AlarmText = "Wake up!";
  AlarmFixed = false;
  DateFormat = "dddd dd mmmm yyyy";
  TimeFormat = "hh:mm:ss";
}

}  // namespace pendrel
