#pragma once
// Fills the format language's locale data from the user's locale (QLocale).

#include "format/DateTimeFormat.h"

#include <QLocale>
#include <QString>

namespace pendrel {

// Translates a Qt date pattern ("dddd, d. MMMM yyyy") into the clock's format language.
std::string TranslateQtDatePattern(const QString &qtPattern);

// Fills `target` from `locale`. Items the locale cannot supply keep the value `target` has.
void FillLocaleFormat(const QLocale &locale, TLocaleFormat &target);

// Fills the process-wide LocaleFormat from QLocale::system().
void LoadSystemLocaleFormat();

}  // namespace pendrel
