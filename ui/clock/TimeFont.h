#pragma once
// The font of the time text as the settings describe it: family, size and four style flags.

#include <QFont>

namespace pendrel {

struct SettingValues;

// The font the settings describe, on `base` for everything they do not say (a stored size of 0
// keeps base's size).
QFont timeFont(const SettingValues &values, QFont base);
// Stores `font` as the settings describe fonts.
void storeTimeFont(SettingValues &values, const QFont &font);

}  // namespace pendrel
