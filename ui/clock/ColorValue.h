#pragma once
// Colour values as the settings keep them (0x00BBGGRR, 536870912 = the platform's default colour)
// and their Qt form.

#include <QColor>

#include <cstdint>

namespace pendrel {

// `platformDefault` is used for the default-colour value.
QColor colorFromValue(int32_t value, const QColor &platformDefault);
int32_t valueFromColor(const QColor &color);

}  // namespace pendrel
