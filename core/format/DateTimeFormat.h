#pragma once
// The clock's date and time format language: rendering a moment through a format string,
// parsing a time-of-day text, and the locale data both draw on.

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pendrel {

// A moment as a count of days: whole days since 30 December 1899 plus the time of day as a
// fraction of a day (a time of day alone is the fraction). Not a QDateTime: the format language and
// the settings file count in these.
using Days = double;

// The unit of a moment's fraction of a day.
constexpr int MillisecondsPerDay = 86'400'000;

class ConvertError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Locale data used by rendering and parsing. The member initialisers are the values used when
// the user's locale cannot supply an item.
struct LocaleFormat {
  char dateSeparator = '/';
  char timeSeparator = ':';
  char decimalSeparator = '.';
  std::string shortDatePattern = "m/d/yy";
  std::string longDatePattern = "mmmm d, yyyy";
  std::string amText = "AM";
  std::string pmText = "PM";
  std::string shortTimePattern = "h:nn";
  std::string longTimePattern = "h:nn:ss";
  std::array<std::string, 12> monthAbbrev{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> monthName{"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
  std::array<std::string, 7> dayAbbrev{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> dayName{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
};

// Renders `format` for `moment` with `locale`'s names, patterns and separators (at most 255 bytes). Throws ConvertError
// "Illegal character in format string" for a stray "a". The time of day is rounded to the
// millisecond; a time that rounds up to midnight shows the following day's date.
std::string renderDateTime(std::string_view format, Days moment, const LocaleFormat &locale);

// Parses a time of day written under `locale` (0 <= result < 1). Throws ConvertError
// "\"<text>\" is not a valid time".
Days parseTimeText(std::string_view text, const LocaleFormat &locale);

// Parses a time of day written under this or another locale: as parseTimeText, and failing that
// with ":", "." or "," or blanks between the numbers and with the English "AM" and "PM".
// Nothing when no form reads it.
std::optional<Days> parseTimeTextAnySeparator(std::string_view text, const LocaleFormat &locale);

// Reduces a locale separator text (UTF-16) to one byte, or returns `fallback`.
char reduceLocaleSeparator(std::u16string_view text, char fallback);

}  // namespace pendrel
