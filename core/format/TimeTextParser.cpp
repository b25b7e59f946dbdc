/*
 * Turns a written time of day into a fraction of a day in one pass from left to right. parseWith
 * collects up to four numbers and at most one morning or afternoon word, with flags saying what
 * may come next, then checks the ranges and converts; any failure throws ConvertError.
 * parseTimeText passes that error on, while parseTimeTextAnySeparator catches it and tries other
 * separators, returning nothing when the last attempt fails too.
 */
#include "core/format/DateTimeFormat.h"

#include "core/text/AsciiCase.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

// The one parser of time texts: the alarm time read back from the settings file.

namespace pendrel {

namespace {

// Compares a word of a time text with a designator, without regard to letter case.
bool sameWord(std::string_view word, std::string_view designator) {
  if (designator.empty()) {
    return false;
  }
  const bool ascii =
      std::all_of(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }) &&
      std::all_of(designator.begin(), designator.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    return equalIgnoringAsciiCase(word, designator);
  }
  // Words outside ASCII need Unicode case rules, so both are decoded from UTF-8 first.
  const QString a = QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size()));
  const QString b = QString::fromUtf8(designator.data(), static_cast<qsizetype>(designator.size()));
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Numbers left out count as zero, so "7" reads as 07:00. For "6:30 PM" with ":" as separator the
// numbers are 6 and 30, the hour becomes 18, and 66,600,000 ms out of 86,400,000 give about
// 0.7708.
Days parseWith(std::string_view text, const LocaleFormat &locale) {
  const auto fail = [text]() -> void {
    std::string message;
    message.reserve(text.size() + 24);
    message += '"';
    message += text;
    message += "\" is not a valid time";
    throw ConvertError(message);
  };
  const char timeSep = locale.timeSeparator;
  const char decimalSep = locale.decimalSeparator;
  const std::size_t n = text.size();

  std::size_t i = 0;
  while (i < n && text[i] == ' ') {
    ++i;
  }
  // fail throws, so an empty or blank text ends here and text[i] below stays in range.
  if (i == n || text[i] == timeSep || text[i] == decimalSep) {
    fail();
  }

  int numbers[4] = {0, 0, 0, 0};
  int count = 0;
  // False when the text starts with a word, which lets the word branch accept it and then ask for
  // a number.
  bool numberExpected = isDigit(text[i]);
  bool lastWasThirdNumber = false;  // the last item, spaces aside, was the third number
  bool wordMet = false;
  bool numbersClosed = false;  // a word after the numbers ends them
  enum { NoWord, Morning, Afternoon } period = NoWord;

  while (i < n) {
    const char c = text[i];
    if (c == ' ') {
      ++i;
    } else if (isDigit(c)) {
      if (!numberExpected || count >= 4 || numbersClosed) {
        fail();
      }
      int value = 0;
      int digits = 0;  // counting digits: leading zeros do not count
      while (i < n && isDigit(text[i])) {
        const int digit = text[i] - '0';
        if (digits > 0 || digit != 0) {
          ++digits;
          // Value stops growing after three digits, so a long run cannot overflow it; digits
          // counts on and the check below refuses the run. "007" counts as one digit.
          if (digits <= 3) {
            value = value * 10 + digit;
          }
        }
        ++i;
      }
      // The fourth number is a count of milliseconds, not a decimal fraction: "1:02:03.5" ends in
      // 5 ms.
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
      while (i < n && text[i] != ' ' && text[i] != timeSep && text[i] != decimalSep && !isDigit(text[i])) {
        ++i;
      }
      // One word is allowed, before the first number or after a number, but not straight after a
      // separator.
      if (wordMet || numberExpected) {
        fail();
      }
      const std::string_view word = text.substr(start, i - start);
      if (sameWord(word, locale.amText)) {
        period = Morning;
      } else if (sameWord(word, locale.pmText)) {
        period = Afternoon;
      } else if (sameWord(word, "AM")) {
        period = Morning;
      } else if (sameWord(word, "PM")) {
        period = Afternoon;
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
  // 12 PM stays 12 and 12 AM becomes 0; the other afternoon hours move up by 12.
  if (period == Afternoon && hour != 12) {
    hour += 12;
  } else if (period == Morning && hour == 12) {
    hour = 0;
  }
  if (hour >= 24 || numbers[1] >= 60 || numbers[2] >= 60 || numbers[3] >= 1000) {
    fail();
  }
  const std::int64_t ms = hour * 3'600'000LL + numbers[1] * 60'000LL + numbers[2] * 1000LL + numbers[3];
  return static_cast<double>(ms) / static_cast<double>(MillisecondsPerDay);
}

}  // namespace

Days parseTimeText(std::string_view text, const LocaleFormat &locale) { return parseWith(text, locale); }

std::optional<Days> parseTimeTextAnySeparator(std::string_view text, const LocaleFormat &locale) {
  try {
    return parseWith(text, locale);
  } catch (const ConvertError &) {
  }
  // Written under another locale: the same numbers with another separator, and the English
  // words for morning and afternoon (which every locale's parse takes).
  LocaleFormat other = locale;
  // The two separators must differ, since parseWith tests the time separator first and would never
  // reach an equal decimal one. "6.30" fails under ":" and reads as 6:30 under ".".
  for (const char separator : {':', '.', ','}) {
    other.timeSeparator = separator;
    other.decimalSeparator = separator == '.' ? ',' : '.';
    try {
      return parseWith(text, other);
    } catch (const ConvertError &) {
    }
  }
  // Blanks between the numbers: each run of them taken for one separator.
  std::string joined;
  joined.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Blanks are joined only between two digits, so "6 30 PM" becomes "6:30 PM" and keeps the
    // blank before the word.
    if (text[i] == ' ' && !joined.empty() && isDigit(joined.back())) {
      std::size_t next = i;
      while (next < text.size() && text[next] == ' ')
        ++next;
      if (next < text.size() && isDigit(text[next])) {
        joined += ':';
        // Stops one short of the digit, because the loop's ++i then steps onto it.
        i = next - 1;
        continue;
      }
    }
    joined += text[i];
  }
  // An unchanged text has already been tried with these separators in the loop above.
  if (joined != text) {
    other.timeSeparator = ':';
    other.decimalSeparator = '.';
    try {
      return parseWith(joined, other);
    } catch (const ConvertError &) {
    }
  }
  return std::nullopt;
}

}  // namespace pendrel
