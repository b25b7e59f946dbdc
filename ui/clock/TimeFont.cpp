#include "ui/clock/TimeFont.h"

#include "core/settings/SettingValues.h"
#include "core/settings/SettingsFileFormat.h"

namespace pendrel {

QFont timeFont(const SettingValues &v, QFont base) {
  base.setFamily(QString::fromStdString(v.fontName));
  // A size the font cannot take as it is shown at the nearest one; the settings keep it as stored.
  const ShownFontSize size = shownFontSize(v.fontSize);
  if (size.pointSize > 0)
    base.setPointSize(size.pointSize);
  else if (size.pixelSize > 0)
    base.setPixelSize(size.pixelSize);
  base.setBold(v.bold);
  base.setItalic(v.italic);
  base.setStrikeOut(v.strikeOut);
  base.setUnderline(v.underline);
  return base;
}

void storeTimeFont(SettingValues &v, const QFont &font) {
  v.fontName = font.family().toStdString();
  // A negative size is a height in pixels.
  v.fontSize = font.pointSize() > 0 ? font.pointSize() : -font.pixelSize();
  v.bold = font.bold();
  v.italic = font.italic();
  v.strikeOut = font.strikeOut();
  v.underline = font.underline();
}

}  // namespace pendrel
