#pragma once
// The clock's date and time format language: rendering a moment through a format string,
// parsing a time-of-day text, and the locale data both draw on.

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pendrel {

// A moment: whole days since 30 December 1899 plus the time of day as a fraction of a day.
using TDateTime = double;

class EConvertError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Locale data used by rendering and parsing. The member initialisers are the values used when
// the user's locale cannot supply an item.
struct TLocaleFormat {
  char DateSep = '/';
  char TimeSep = ':';
  char DecimalSep = '.';
  std::string ShortDatePattern = "m/d/yy";
  std::string LongDatePattern = "mmmm d, yyyy";
  std::string AmText = "AM";
  std::string PmText = "PM";
  std::string ShortTimePattern = "h:nn";
  std::string LongTimePattern = "h:nn:ss";
  std::array<std::string, 12> MonthAbbrev{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> MonthName{"January", "February", "March",     "April",
                                        "May",     "June",     "July",      "August",
                                        "September", "October", "November", "December"};
  std::array<std::string, 7> DayAbbrev{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> DayName{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
};

// The process-wide locale data; filled at start-up and again when the regional settings change.
extern TLocaleFormat LocaleFormat;

// Renders `format` for `moment` (at most 255 bytes). Throws EConvertError
// "Illegal character in format string" for a stray "a". The time of day is rounded to the
// millisecond; a time that rounds up to midnight shows the following day's date.
std::string RenderDateTime(std::string_view format, TDateTime moment);

// Parses a time of day (0 <= result < 1). Throws EConvertError "\"<text>\" is not a valid time".
TDateTime ParseTimeText(std::string_view text);

// Reduces a locale separator text (UTF-16) to one byte, or returns `fallback`.
char ReduceLocaleSeparator(std::u16string_view text, char fallback);

}  // namespace pendrel
