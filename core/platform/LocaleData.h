#pragma once
// Fills the format language's locale data from the user's locale (QLocale).

#include "core/format/DateTimeFormat.h"

#include <QLocale>
#include <QString>

namespace pendrel {

// Translates a Qt date pattern ("dddd, d. MMMM yyyy") into the clock's format language.
std::string translateQtDatePattern(const QString &qtPattern);

// Fills `target` from `locale`. Items the locale cannot supply keep the value `target` has.
void fillLocaleFormat(const QLocale &locale, LocaleFormat &target);

// Fills `target` from QLocale::system(): separators, patterns and designators start again from
// their defaults; a name the locale cannot give keeps the one `target` had.
void loadSystemLocaleFormat(LocaleFormat &target);
// The system's locale data, from the defaults.
LocaleFormat systemLocaleFormat();

}  // namespace pendrel
