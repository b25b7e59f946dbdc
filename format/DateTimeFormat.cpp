#include "format/DateTimeFormat.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pendrel {

TLocaleFormat LocaleFormat;

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
// Day numbers of 1 January 0001 and 31 December 9999, the range the calendar covers.
constexpr std::int64_t kFirstDay = -693'593;
constexpr std::int64_t kLastDay = 2'958'465;
// The longest text a rendering may produce.
constexpr std::size_t kMaxOutput = 255;

struct Fields {
  int year = 0;
  int month = 0;
  int day = 0;
  int dayOfWeek = 0;  // 1 = Sunday ... 7 = Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// Splits a moment into calendar and clock fields.
//
// The whole part counts days from 30 December 1899; the time of day is the absolute value of the
// fraction, so -1.25 is 29 December 1899 06:00 (negative moments count their days towards the
// past but their time of day forwards, as moments have always been stored).
//
// The time of day is rounded to the nearest millisecond, halves away from zero. When that rounds
// up to a whole day (23:59:59.9996), the time becomes 00:00:00.000 and the day moves on by one
// (away from day zero), so that the date and the time shown together name the same moment.
//
// Moments outside 0001-01-01 .. 9999-12-31 (and NaN or infinities) are not produced by the
// program; they render as the nearest day in that range, keeping their time of day (NaN
// renders as day zero).
Fields SplitMoment(TDateTime moment) {
  if (std::isnan(moment)) {
    moment = 0.0;
  }
  moment = std::clamp(moment, -1.0e7, 1.0e7);
  const double whole = std::trunc(moment);
  const double fraction = std::fabs(moment - whole);  // exact in binary floating point
  std::int64_t dayNumber = static_cast<std::int64_t>(whole);
  std::int64_t ms = std::llround(fraction * static_cast<double>(kMsPerDay));
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    dayNumber += moment < 0.0 ? -1 : 1;
  }
  dayNumber = std::clamp(dayNumber, kFirstDay, kLastDay);

  Fields f;
  // Gregorian calendar from a day count (days since 1 March of year 0, in 400-year eras).
  const std::int64_t z = dayNumber + 693'899;  // 30 Dec 1899 is day 693'899 after 1 Mar 0000
  const std::int64_t era = z / 146'097;        // z is never negative in the supported range
  const std::int64_t doe = z - era * 146'097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  f.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  f.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  f.year = static_cast<int>(yoe + era * 400 + (f.month <= 2 ? 1 : 0));
  // Day zero, 30 December 1899, was a Saturday.
  f.dayOfWeek = static_cast<int>(((dayNumber % 7) + 7 + 6) % 7) + 1;

  f.hour = static_cast<int>(ms / 3'600'000);
  f.minute = static_cast<int>(ms / 60'000 % 60);
  f.second = static_cast<int>(ms / 1000 % 60);
  f.millisecond = static_cast<int>(ms % 1000);
  return f;
}

constexpr char FoldAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when `text` holds `lowerToken` at `pos`, ASCII letters compared without regard to case.
bool HasTokenAt(std::string_view text, std::size_t pos, std::string_view lowerToken) {
  if (text.size() - pos < lowerToken.size()) {
    return false;
  }
  for (std::size_t k = 0; k < lowerToken.size(); ++k) {
    if (FoldAscii(text[pos + k]) != FoldAscii(lowerToken[k])) {
      return false;
    }
  }
  return true;
}

bool IsDesignatorAt(std::string_view format, std::size_t pos) {
  return HasTokenAt(format, pos, "ampm") || HasTokenAt(format, pos, "am/pm") ||
         HasTokenAt(format, pos, "a/p");
}

// A format string shows hours in 12-hour form when it holds an am/pm designator outside quotes.
bool UsesTwelveHourClock(std::string_view format) {
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c == '\'' || c == '"') {
      const std::size_t close = format.find(c, i + 1);
      if (close == std::string_view::npos) {
        return false;
      }
      i = close + 1;
      continue;
    }
    if ((c == 'a' || c == 'A') && IsDesignatorAt(format, i)) {
      return true;
    }
    ++i;
  }
  return false;
}

// Length of the UTF-8 character starting at `pos`: a lead byte together with the continuation
// bytes that follow it, so a character is never cut in two by the length limit. A malformed
// sequence counts byte by byte.
std::size_t CharacterLength(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t expected = 1;
  if (lead >= 0xF0 && lead <= 0xF7) {
    expected = 4;
  } else if (lead >= 0xE0) {
    expected = lead <= 0xEF ? 3 : 1;
  } else if (lead >= 0xC0) {
    expected = 2;
  }
  std::size_t length = 1;
  while (length < expected && pos + length < text.size() &&
         (static_cast<unsigned char>(text[pos + length]) & 0xC0) == 0x80) {
    ++length;
  }
  return length;
}

class Renderer {
public:
  Renderer(const Fields &fields, const TLocaleFormat &locale, std::string &out)
      : f_(fields), locale_(locale), out_(out) {}

  // Renders one format string. Locale patterns brought in by a token render one level deeper;
  // from level 2 on nothing is output, so a locale pattern never brings in another.
  void Render(std::string_view format, int level, bool timeFlag) {
    if (level >= 2) {
      return;
    }
    const bool twelveHour = UsesTwelveHourClock(format);
    char previousRun = ' ';
    const std::size_t n = format.size();
    std::size_t i = 0;
    while (i < n) {
      const char c = format[i];
      const char upper = FoldAscii(c);
      switch (upper) {
      case '\'':
      case '"': {
        // Quoted text, output as it stands; there is no escape. An unclosed quote runs to the end.
        std::size_t close = format.find(c, i + 1);
        if (close == std::string_view::npos) {
          close = n;
        }
        Append(format.substr(i + 1, close - i - 1));
        i = close < n ? close + 1 : n;
        break;
      }
      case '/':
        Append(std::string_view(&locale_.DateSep, 1));
        ++i;
        break;
      case ':':
        Append(std::string_view(&locale_.TimeSep, 1));
        ++i;
        break;
      case 'A':
        i += RenderDesignator(format, i);
        break;
      case 'C':
      case 'D':
      case 'F':
      case 'H':
      case 'M':
      case 'N':
      case 'S':
      case 'T':
      case 'Y':
      case 'Z':
      case ' ': {
        std::size_t end = i + 1;
        while (end < n && FoldAscii(format[end]) == upper) {
          ++end;
        }
        RenderRun(upper, end - i, previousRun, twelveHour, level, timeFlag);
        previousRun = upper;
        i = end;
        break;
      }
      default:
        if (upper != c) {
          Append(std::string_view(&upper, 1));
          ++i;
        } else {
          const std::size_t length = CharacterLength(format, i);
          Append(format.substr(i, length));
          i += length;
        }
        break;
      }
    }
  }

private:
  // Appends a piece whole while the output stays within the limit; otherwise drops it.
  void Append(std::string_view piece) {
    if (out_.size() + piece.size() <= kMaxOutput) {
      out_.append(piece);
    }
  }

  void AppendNumber(int value, int width) {
    char buffer[12];
    char *end = buffer + sizeof buffer;
    char *p = end;
    auto v = static_cast<unsigned>(value);
    do {
      *--p = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    while (end - p < width) {
      *--p = '0';
    }
    Append(std::string_view(p, static_cast<std::size_t>(end - p)));
  }

  // Renders the am/pm designator at `pos` and returns its length; a stray "a" is an error.
  std::size_t RenderDesignator(std::string_view format, std::size_t pos) {
    const bool morning = f_.hour < 12;
    if (HasTokenAt(format, pos, "ampm")) {
      Append(morning ? locale_.AmText : locale_.PmText);
      return 4;
    }
    if (HasTokenAt(format, pos, "am/pm")) {
      Append(format.substr(morning ? pos : pos + 3, 2));
      return 5;
    }
    if (HasTokenAt(format, pos, "a/p")) {
      Append(format.substr(morning ? pos : pos + 2, 1));
      return 3;
    }
    throw EConvertError("Illegal character in format string");
  }

  void RenderRun(char letter, std::size_t count, char previousRun, bool twelveHour, int level,
                 bool timeFlag) {
    switch (letter) {
    case 'D':
      if (count == 1) {
        AppendNumber(f_.day, 1);
      } else if (count == 2) {
        AppendNumber(f_.day, 2);
      } else if (count == 3) {
        Append(locale_.DayAbbrev[static_cast<std::size_t>(f_.dayOfWeek - 1)]);
      } else if (count == 4) {
        Append(locale_.DayName[static_cast<std::size_t>(f_.dayOfWeek - 1)]);
      } else if (count == 5) {
        Render(locale_.ShortDatePattern, level + 1, false);
      } else {
        Render(locale_.LongDatePattern, level + 1, false);
      }
      break;
    case 'M':
      if (previousRun == 'H' || timeFlag) {
        AppendNumber(f_.minute, count == 1 ? 1 : 2);
      } else if (count <= 2) {
        AppendNumber(f_.month, static_cast<int>(count));
      } else if (count == 3) {
        Append(locale_.MonthAbbrev[static_cast<std::size_t>(f_.month - 1)]);
      } else {
        Append(locale_.MonthName[static_cast<std::size_t>(f_.month - 1)]);
      }
      break;
    case 'Y':
      if (count <= 2) {
        AppendNumber(f_.year % 100, 2);
      } else {
        AppendNumber(f_.year, 4);
      }
      break;
    case 'H': {
      int hour = f_.hour;
      if (twelveHour) {
        hour %= 12;
        if (hour == 0) {
          hour = 12;
        }
      }
      AppendNumber(hour, count == 1 ? 1 : 2);
      break;
    }
    case 'N':
      AppendNumber(f_.minute, count == 1 ? 1 : 2);
      break;
    case 'S':
      AppendNumber(f_.second, count == 1 ? 1 : 2);
      break;
    case 'Z':
      AppendNumber(f_.millisecond, count == 1 ? 1 : 3);
      break;
    case 'T':
      Render(count == 1 ? locale_.ShortTimePattern : locale_.LongTimePattern, level + 1, true);
      break;
    case 'C':
    case 'F':
      // Like every token that brings in a locale pattern, "c" and "f" output nothing at all
      // (not even the space between date and time) where they stand inside a locale pattern.
      if (level + 1 >= 2) {
        break;
      }
      Render(locale_.ShortDatePattern, level + 1, false);
      if (letter == 'F' || f_.hour != 0 || f_.minute != 0 || f_.second != 0) {
        Append(" ");
        Render(locale_.LongTimePattern, level + 1, true);
      }
      break;
    case ' ': {
      static constexpr std::string_view kSpaces =
          "                                                                "
          "                                                                "
          "                                                                "
          "                                                                ";
      // A run longer than the limit can never fit whole.
      if (count <= kSpaces.size()) {
        Append(kSpaces.substr(0, count));
      }
      break;
    }
    default:
      break;
    }
  }

  const Fields &f_;
  const TLocaleFormat &locale_;
  std::string &out_;
};

// Compares a word of a time text with a designator, without regard to letter case.
bool SameWord(std::string_view word, std::string_view designator) {
  if (designator.empty()) {
    return false;
  }
  const bool ascii = std::all_of(word.begin(), word.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; }) &&
                     std::all_of(designator.begin(), designator.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    return word.size() == designator.size() && HasTokenAt(word, 0, designator);
  }
  const QString a = QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size()));
  const QString b = QString::fromUtf8(designator.data(), static_cast<qsizetype>(designator.size()));
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string RenderDateTime(std::string_view format, TDateTime moment) {
  const Fields fields = SplitMoment(moment);
  std::string out;
  out.reserve(kMaxOutput);
  Renderer renderer(fields, LocaleFormat, out);
  renderer.Render(format.empty() ? std::string_view("c") : format, 0, false);
  return out;
}

TDateTime ParseTimeText(std::string_view text) {
  const auto fail = [text]() -> void {
    std::string message;
    message.reserve(text.size() + 24);
    message += '"';
    message += text;
    message += "\" is not a valid time";
    throw EConvertError(message);
  };
  const TLocaleFormat &locale = LocaleFormat;
  const char timeSep = locale.TimeSep;
  const char decimalSep = locale.DecimalSep;
  const std::size_t n = text.size();

  std::size_t i = 0;
  while (i < n && text[i] == ' ') {
    ++i;
  }
  if (i == n || text[i] == timeSep || text[i] == decimalSep) {
    fail();
  }

  int numbers[4] = {0, 0, 0, 0};
  int count = 0;
  bool numberExpected = IsDigit(text[i]);
  bool lastWasThirdNumber = false;  // the last item, spaces aside, was the third number
  bool wordMet = false;
  bool numbersClosed = false;  // a word after the numbers ends them
  enum { kNoWord, kMorning, kAfternoon } period = kNoWord;

  while (i < n) {
    const char c = text[i];
    if (c == ' ') {
      ++i;
    } else if (IsDigit(c)) {
      if (!numberExpected || count >= 4 || numbersClosed) {
        fail();
      }
      int value = 0;
      int digits = 0;  // counting digits: leading zeros do not count
      while (i < n && IsDigit(text[i])) {
        const int digit = text[i] - '0';
        if (digits > 0 || digit != 0) {
          ++digits;
          if (digits <= 3) {
            value = value * 10 + digit;
          }
        }
        ++i;
      }
      if (digits > (count == 3 ? 3 : 2)) {
        fail();
      }
      numbers[count++] = value;
      numberExpected = false;
      lastWasThirdNumber = count == 3;
    } else if (c == timeSep) {
      if (numberExpected || count == 3) {
        fail();
      }
      numberExpected = true;
      lastWasThirdNumber = false;
      ++i;
    } else if (c == decimalSep) {
      if (!lastWasThirdNumber) {
        fail();
      }
      numberExpected = true;
      lastWasThirdNumber = false;
      ++i;
    } else {
      const std::size_t start = i;
      while (i < n && text[i] != ' ' && text[i] != timeSep && text[i] != decimalSep &&
             !IsDigit(text[i])) {
        ++i;
      }
      if (wordMet || numberExpected) {
        fail();
      }
      const std::string_view word = text.substr(start, i - start);
      if (SameWord(word, locale.AmText)) {
        period = kMorning;
      } else if (SameWord(word, locale.PmText)) {
        period = kAfternoon;
      } else if (SameWord(word, "AM")) {
        period = kMorning;
      } else if (SameWord(word, "PM")) {
        period = kAfternoon;
      } else {
        fail();
      }
      wordMet = true;
      if (count == 0) {
        numberExpected = true;
      } else {
        numbersClosed = true;
      }
      lastWasThirdNumber = false;
    }
  }

  if (count == 0 || numberExpected) {
    fail();
  }
  int hour = numbers[0];
  if (wordMet && (hour < 1 || hour > 12)) {
    fail();
  }
  if (period == kAfternoon && hour != 12) {
    hour += 12;
  } else if (period == kMorning && hour == 12) {
    hour = 0;
  }
  if (hour >= 24 || numbers[1] >= 60 || numbers[2] >= 60 || numbers[3] >= 1000) {
    fail();
  }
  const std::int64_t ms = hour * 3'600'000LL + numbers[1] * 60'000LL + numbers[2] * 1000LL +
                          numbers[3];
  return static_cast<double>(ms) / static_cast<double>(kMsPerDay);
}

char ReduceLocaleSeparator(std::u16string_view text, char fallback) {
  if (text.empty() || text.size() > 3) {
    return fallback;
  }
  const auto spaceLike = [](char16_t c) {
    return c == u'\u0020' || c == u'\u00A0' || c == u'\u2002' || c == u'\u2003' ||
           c == u'\u2009' || c == u'\u202F';
  };
  char16_t found = text.back();
  for (const char16_t c : text) {
    if (!spaceLike(c)) {
      found = c;
      break;
    }
  }
  if (found < 0x80) {
    return static_cast<char>(found);
  }
  switch (found) {
  case u'\u00A0':
  case u'\u2002':
  case u'\u2003':
  case u'\u2009':
  case u'\u202F':
    return ' ';
  case u'\u00B7':
    return '.';
  case u'\u02D9':
  case u'\u066C':
  case u'\u2396':
    return '\'';
  case u'\u066B':
    return ',';
  case u'\u2014':
    return '-';
  default:
    return fallback;
  }
}

}  // namespace pendrel
