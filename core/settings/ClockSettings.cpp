#include "settings/ClockSettings.h"

namespace pendrel {

ClockSettings clockSettings;

void ClockSettings::setCodeDefaults() {
  analogOn = false;
  clockSize = ClockSizeSmall;
  colorHour = 32768;      // green
  colorMinute = 16711680; // blue
  colorSecond = 255;      // red
  clockFace = 0;
  faceFile.clear();
  alarmSound = "Alarm01";
  alarmOn = false;
  alarmTime = 0.5;  // noon
  alarmText = "Wake up!";
  alarmFixed = false;
  dateFormat = "dddd dd mmmm yyyy";
  timeFormat = "hh:mm:ss";
}

}  // namespace pendrel
