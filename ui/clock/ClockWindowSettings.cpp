#include "clock/ClockWindowSettings.h"

#include "alarm/AlarmClock.h"
#include "settings/ClockSettings.h"
#include "common/ErrorReport.h"
#include "settings/IniFile.h"
#include "clock/ClockMenu.h"
#include "clock/ClockWindow.h"
#include "platform/ConfigFolders.h"
#include "platform/SystemClock.h"
#include "platform/WindowPlacement.h"

#include <cstdio>

namespace pendrel {

ConfigValues ClockWindowSettings::currentValues() const {
  ConfigValues v;
  v.onTop = window_.stayOnTop();
  // A place the window system could not reach stays as stored unless the clock was moved; where
  // the window system does not tell the clock its place (Wayland), the stored place is kept.
  if (windowSystemPlacesWindows()) {
    v.left = storedLeft_;
    v.top = storedTop_;
  } else {
    v.left = positionToSave(storedLeft_, window_.x());
    v.top = positionToSave(storedTop_, window_.y());
  }
  v.analog = clockSettings.analogOn;
  const QFont font = window_.timeFont();
  v.fontName = font.family().toStdString();
  // A size the font could not take as it was is written back as it was read; a negative size is
  // a height in pixels.
  v.fontSize = fontSizeAsRead_ ? *fontSizeAsRead_
               : font.pointSize() > 0 ? font.pointSize()
                                      : -font.pixelSize();
  v.bold = font.bold();
  v.italic = font.italic();
  v.strikeOut = font.strikeOut();
  v.underline = font.underline();
  v.foreColor = window_.foreColorValue();
  v.backColor = window_.backColorValue();
  v.percentage = window_.menu()->opacityPercentage();
  v.clockSize = clockSettings.clockSize;
  v.colorHour = clockSettings.colorHour;
  v.colorMinute = clockSettings.colorMinute;
  v.colorSecond = clockSettings.colorSecond;
  v.clockFace = clockSettings.clockFace;
  v.faceFile = clockSettings.faceFile;
  v.alarmSound = clockSettings.alarmSound;
  v.alarmText = clockSettings.alarmText;
  v.alarmTime = clockSettings.alarmTime;
  v.alarmFixed = clockSettings.alarmFixed;
  v.alarmOn = clockSettings.alarmOn;
  v.dateFormat = clockSettings.dateFormat;
  v.timeFormat = clockSettings.timeFormat;
  return v;
}

void ClockWindowSettings::apply(const ConfigValues &v, const QDateTime &loadedAt) {
  ClockMenu &menu = *window_.menu();
  window_.setStayOnTop(v.onTop);
  storedLeft_ = v.left;
  storedTop_ = v.top;
  window_.move(shownPosition(v.left), shownPosition(v.top));
  clockSettings.analogOn = v.analog;
  menu.showAnalogOn(v.analog);

  QFont font = window_.timeFont();
  font.setFamily(QString::fromStdString(v.fontName));
  const ShownFontSize size = shownFontSize(v.fontSize);
  if (size.pointSize > 0)
    font.setPointSize(size.pointSize);
  else if (size.pixelSize > 0)
    font.setPixelSize(size.pixelSize);
  fontSizeAsRead_ = size.keepStored ? std::optional<int32_t>(v.fontSize) : std::nullopt;
  font.setBold(v.bold);
  font.setItalic(v.italic);
  font.setStrikeOut(v.strikeOut);
  font.setUnderline(v.underline);
  window_.setTimeFont(font);
  window_.setForeColorValue(v.foreColor);
  window_.setBackColorValue(v.backColor);

  menu.showOpacity(v.percentage);
  window_.setAlphaBlendValue(opacityAlpha(v.percentage));

  clockSettings.clockSize = v.clockSize;
  menu.showClockSize(v.clockSize);
  clockSettings.colorHour = v.colorHour;
  clockSettings.colorMinute = v.colorMinute;
  clockSettings.colorSecond = v.colorSecond;
  menu.showHandColors(v.colorHour, v.colorMinute, v.colorSecond);

  clockSettings.clockFace = v.clockFace;
  clockSettings.faceFile = v.faceFile;
  guarded([this] { window_.showFace(); });

  clockSettings.alarmSound = v.alarmSound;
  clockSettings.alarmText = v.alarmText;
  clockSettings.alarmTime = v.alarmTime;
  clockSettings.alarmFixed = v.alarmFixed;
  clockSettings.alarmOn = v.alarmOn;
  // An alarm stored armed is armed as of the loading: it rings at the next passing of its time.
  if (v.alarmOn)
    alarmClock().arm(loadedAt);
  else
    alarmClock().disarm();

  clockSettings.dateFormat = v.dateFormat;
  guarded([this] { window_.setDateHint(); });
  clockSettings.timeFormat = v.timeFormat;
  window_.update();
}

void ClockWindowSettings::load() {
  const QDateTime loadedAt = nowLocal();
  const std::string path = configFilePath(clockSettings.globalConfig);
  IniFile ini;
  try {
    ini = IniFile::load(path);
  } catch (...) {
    // The file is there but cannot be read: run on the fallbacks and leave it alone at close.
    fileUnreadable_ = true;
    reportException(std::current_exception());
  }
  apply(readConfigValues(ini), loadedAt);
  loaded_ = true;
}

void ClockWindowSettings::saveAtSessionEnd() {
  if (!loaded_ || fileUnreadable_)
    return;
  try {
    updateConfigFile(configFilePath(clockSettings.globalConfig), currentValues());
  } catch (const std::exception &e) {
    std::fprintf(stderr, "pendrel: settings not saved: %s\n", e.what());
  }
}

bool ClockWindowSettings::save() {
  if (fileUnreadable_) {
    std::fprintf(stderr, "pendrel: settings not saved: the configuration file could not be read "
                         "at start\n");
    return true;
  }
  try {
    updateConfigFile(configFilePath(clockSettings.globalConfig), currentValues());
  } catch (...) {
    reportException(std::current_exception());
    return false;
  }
  return true;
}

}  // namespace pendrel
