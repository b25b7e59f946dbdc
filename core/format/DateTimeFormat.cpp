#include "core/format/DateTimeFormat.h"

#include "core/text/AsciiCase.h"

#include <QDate>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pendrel {

namespace {

// Day numbers of 1 January 0001 and 31 December 9999, the range the calendar covers.
constexpr std::int64_t FirstDay = -693'593;
constexpr std::int64_t LastDay = 2'958'465;
// The longest text a rendering may produce.
constexpr std::size_t MaxOutput = 255;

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
Fields splitMoment(Days moment) {
  if (std::isnan(moment)) {
    moment = 0.0;
  }
  moment = std::clamp(moment, -1.0e7, 1.0e7);
  const double whole = std::trunc(moment);
  const double fraction = std::fabs(moment - whole);  // exact in binary floating point
  std::int64_t dayNumber = static_cast<std::int64_t>(whole);
  std::int64_t ms = std::llround(fraction * static_cast<double>(MillisecondsPerDay));
  if (ms >= MillisecondsPerDay) {
    ms -= MillisecondsPerDay;
    dayNumber += moment < 0.0 ? -1 : 1;
  }
  dayNumber = std::clamp(dayNumber, FirstDay, LastDay);

  Fields f;
  // Day zero is 30 December 1899, Julian day 2'415'019.
  const QDate date = QDate::fromJulianDay(dayNumber + 2'415'019);
  date.getDate(&f.year, &f.month, &f.day);
  // Counted from Sunday (1) to Saturday (7); Qt counts from Monday (1) to Sunday (7).
  f.dayOfWeek = date.dayOfWeek() % 7 + 1;

  f.hour = static_cast<int>(ms / 3'600'000);
  f.minute = static_cast<int>(ms / 60'000 % 60);
  f.second = static_cast<int>(ms / 1000 % 60);
  f.millisecond = static_cast<int>(ms % 1000);
  return f;
}

// True when `text` holds `lowerToken` at `pos`, ASCII letters compared without regard to case.
bool hasTokenAt(std::string_view text, std::size_t pos, std::string_view lowerToken) {
  return equalIgnoringAsciiCase(text.substr(pos, lowerToken.size()), lowerToken);
}

bool isDesignatorAt(std::string_view format, std::size_t pos) {
  return hasTokenAt(format, pos, "ampm") || hasTokenAt(format, pos, "am/pm") ||
         hasTokenAt(format, pos, "a/p");
}

// A format string shows hours in 12-hour form when it holds an am/pm designator outside quotes.
bool usesTwelveHourClock(std::string_view format) {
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
    if ((c == 'a' || c == 'A') && isDesignatorAt(format, i)) {
      return true;
    }
    ++i;
  }
  return false;
}

// Length of the UTF-8 character starting at `pos`: a lead byte together with the continuation
// bytes that follow it, so a character is never cut in two by the length limit. A malformed
// sequence counts byte by byte.
std::size_t characterLength(std::string_view text, std::size_t pos) {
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
  Renderer(const Fields &fields, const LocaleFormat &locale, std::string &out)
      : f_(fields), locale_(locale), out_(out) {}

  // Renders one format string. Locale patterns brought in by a token render one level deeper;
  // from level 2 on nothing is output, so a locale pattern never brings in another.
  void render(std::string_view format, int level, bool timeFlag) {
    if (level >= 2) {
      return;
    }
    const bool twelveHour = usesTwelveHourClock(format);
    char previousRun = ' ';
    const std::size_t n = format.size();
    std::size_t i = 0;
    while (i < n) {
      const char c = format[i];
      const char upper = asciiUpper(c);
      switch (upper) {
      case '\'':
      case '"': {
        // Quoted text, output as it stands; there is no escape. An unclosed quote runs to the end.
        std::size_t close = format.find(c, i + 1);
        if (close == std::string_view::npos) {
          close = n;
        }
        append(format.substr(i + 1, close - i - 1));
        i = close < n ? close + 1 : n;
        break;
      }
      case '/':
        append(std::string_view(&locale_.dateSeparator, 1));
        ++i;
        break;
      case ':':
        append(std::string_view(&locale_.timeSeparator, 1));
        ++i;
        break;
      case 'A':
        i += renderDesignator(format, i);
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
        while (end < n && asciiUpper(format[end]) == upper) {
          ++end;
        }
        renderRun(upper, end - i, previousRun, twelveHour, level, timeFlag);
        previousRun = upper;
        i = end;
        break;
      }
      default:
        if (upper != c) {
          append(std::string_view(&upper, 1));
          ++i;
        } else {
          const std::size_t length = characterLength(format, i);
          append(format.substr(i, length));
          i += length;
        }
        break;
      }
    }
  }

private:
  // Appends a piece whole while the output stays within the limit; otherwise drops it.
  void append(std::string_view piece) {
    if (out_.size() + piece.size() <= MaxOutput) {
      out_.append(piece);
    }
  }

  void appendNumber(int value, int width) {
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
    append(std::string_view(p, static_cast<std::size_t>(end - p)));
  }

  // Renders the am/pm designator at `pos` and returns its length; a stray "a" is an error.
  std::size_t renderDesignator(std::string_view format, std::size_t pos) {
    const bool morning = f_.hour < 12;
    if (hasTokenAt(format, pos, "ampm")) {
      append(morning ? locale_.amText : locale_.pmText);
      return 4;
    }
    if (hasTokenAt(format, pos, "am/pm")) {
      append(format.substr(morning ? pos : pos + 3, 2));
      return 5;
    }
    if (hasTokenAt(format, pos, "a/p")) {
      append(format.substr(morning ? pos : pos + 2, 1));
      return 3;
    }
    throw ConvertError("Illegal character in format string");
  }

  void renderRun(char letter, std::size_t count, char previousRun, bool twelveHour, int level,
                 bool timeFlag) {
    switch (letter) {
    case 'D':
      if (count == 1) {
        appendNumber(f_.day, 1);
      } else if (count == 2) {
        appendNumber(f_.day, 2);
      } else if (count == 3) {
        append(locale_.dayAbbrev[static_cast<std::size_t>(f_.dayOfWeek - 1)]);
      } else if (count == 4) {
        append(locale_.dayName[static_cast<std::size_t>(f_.dayOfWeek - 1)]);
      } else if (count == 5) {
        render(locale_.shortDatePattern, level + 1, false);
      } else {
        render(locale_.longDatePattern, level + 1, false);
      }
      break;
    case 'M':
      if (previousRun == 'H' || timeFlag) {
        appendNumber(f_.minute, count == 1 ? 1 : 2);
      } else if (count <= 2) {
        appendNumber(f_.month, static_cast<int>(count));
      } else if (count == 3) {
        append(locale_.monthAbbrev[static_cast<std::size_t>(f_.month - 1)]);
      } else {
        append(locale_.monthName[static_cast<std::size_t>(f_.month - 1)]);
      }
      break;
    case 'Y':
      if (count <= 2) {
        appendNumber(f_.year % 100, 2);
      } else {
        appendNumber(f_.year, 4);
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
      appendNumber(hour, count == 1 ? 1 : 2);
      break;
    }
    case 'N':
      appendNumber(f_.minute, count == 1 ? 1 : 2);
      break;
    case 'S':
      appendNumber(f_.second, count == 1 ? 1 : 2);
      break;
    case 'Z':
      appendNumber(f_.millisecond, count == 1 ? 1 : 3);
      break;
    case 'T':
      render(count == 1 ? locale_.shortTimePattern : locale_.longTimePattern, level + 1, true);
      break;
    case 'C':
    case 'F':
      // Like every token that brings in a locale pattern, "c" and "f" output nothing at all
      // (not even the space between date and time) where they stand inside a locale pattern.
      if (level + 1 >= 2) {
        break;
      }
      render(locale_.shortDatePattern, level + 1, false);
      if (letter == 'F' || f_.hour != 0 || f_.minute != 0 || f_.second != 0) {
        append(" ");
        render(locale_.longTimePattern, level + 1, true);
      }
      break;
    case ' ': {
      static constexpr std::string_view Spaces =
          "                                                                "
          "                                                                "
          "                                                                "
          "                                                                ";
      // A run longer than the limit can never fit whole.
      if (count <= Spaces.size()) {
        append(Spaces.substr(0, count));
      }
      break;
    }
    default:
      break;
    }
  }

  const Fields &f_;
  const LocaleFormat &locale_;
  std::string &out_;
};

}  // namespace

std::string renderDateTime(std::string_view format, Days moment, const LocaleFormat &locale) {
  const Fields fields = splitMoment(moment);
  std::string out;
  out.reserve(MaxOutput);
  Renderer renderer(fields, locale, out);
  renderer.render(format.empty() ? std::string_view("c") : format, 0, false);
  return out;
}

char reduceLocaleSeparator(std::u16string_view text, char fallback) {
  if (text.empty() || text.size() > 3) {
    return fallback;
  }
  const auto spaceLike = [](char16_t c) {
    return c == u'\u0020' || c == u'\u00A0' || c == u'\u2002' || c == u'\u2003' || c == u'\u2009' ||
           c == u'\u202F';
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
