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

// Fills the process-wide localeFormat from QLocale::system().
void loadSystemLocaleFormat();

}  // namespace pendrel
