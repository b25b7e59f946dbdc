/*
 * Converts between stored 32-bit colour numbers, red in the lowest byte, and QColor: 0x000000FF is
 * pure red.
 */
#include "ui/clock/ColorValue.h"

#include "core/settings/ClockSettings.h"

namespace pendrel {

QColor colorFromValue(int32_t value, const QColor &platformDefault) {
  if (value == DefaultColorValue)
    return platformDefault;
  // Shifting as unsigned avoids sign extension; the top byte is ignored.
  const auto v = static_cast<uint32_t>(value);
  return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                static_cast<int>((v >> 16) & 0xFF));
}

int32_t valueFromColor(const QColor &color) {
  const QColor rgb = color.toRgb();
  return static_cast<int32_t>(static_cast<uint32_t>(rgb.red()) | (static_cast<uint32_t>(rgb.green()) << 8) |
                              (static_cast<uint32_t>(rgb.blue()) << 16));
}

}  // namespace pendrel
