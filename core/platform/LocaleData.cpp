#include "core/platform/LocaleData.h"

#include <QChar>
#include <QStringView>

#include <algorithm>

namespace pendrel {

namespace {

std::u16string_view utf16(const QString &text) {
  return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// Builds a pattern of the clock's format language from pieces of a Qt pattern.
//
// Literal text that the clock's language would read as tokens, fold to capitals or take for a
// quote is wrapped in quotes: ASCII letters and the double quote in single quotes, the single
// quote in double quotes (the language has no escape). Tokens of the same letter that Qt keeps
// apart ("dddd" then "dd") are separated by an empty quoted text so they do not merge into one
// longer run.
class PatternBuilder {
public:
  void token(QChar letter, int count) {
    closeQuote();
    if (lastToken_ == letter) {
      out_ += QStringLiteral("''");
    }
    out_ += QString(count, letter);
    lastToken_ = letter;
  }

  // `quoted` is true for text Qt read inside quotes, which stays quoted text. Outside quotes,
  // characters the language shows as they are stay bare; "/" and ":" then keep the separator
  // meaning a locale pattern gives them.
  void literal(QChar ch, bool quoted) {
    lastToken_ = QChar();
    const char16_t u = ch.unicode();
    const bool asciiLetter = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
    if (u == u'\'') {
      Quote(u'"');
    } else if (quoted || asciiLetter || u == u'"') {
      Quote(u'\'');
    } else {
      closeQuote();
    }
    out_ += ch;
  }

  std::string finish() {
    closeQuote();
    return out_.toStdString();
  }

private:
  void Quote(char16_t quote) {
    if (openQuote_ != quote) {
      closeQuote();
      out_ += QChar(quote);
      openQuote_ = quote;
    }
  }

  void closeQuote() {
    if (openQuote_ != 0) {
      out_ += QChar(openQuote_);
      openQuote_ = 0;
    }
  }

  QString out_;
  char16_t openQuote_ = 0;
  QChar lastToken_;
};

// Length of the run of `pattern[pos]` from `pos`.
qsizetype runLength(QStringView pattern, qsizetype pos) {
  qsizetype end = pos + 1;
  while (end < pattern.size() && pattern[end] == pattern[pos]) {
    ++end;
  }
  return end - pos;
}

// Reads Qt's quoted text starting at the quote at `pos`: "''" is one literal quote, inside or
// outside quoted text; an unclosed quote runs to the end. Returns the position after it.
qsizetype readQtQuoted(QStringView pattern, qsizetype pos, PatternBuilder &builder) {
  ++pos;
  if (pos < pattern.size() && pattern[pos] == u'\'') {
    builder.literal(u'\'', true);
    return pos + 1;
  }
  while (pos < pattern.size()) {
    if (pattern[pos] == u'\'') {
      if (pos + 1 < pattern.size() && pattern[pos + 1] == u'\'') {
        builder.literal(u'\'', true);
        pos += 2;
        continue;
      }
      return pos + 1;
    }
    builder.literal(pattern[pos], true);
    ++pos;
  }
  return pos;
}

// True when the run of `pattern[pos]` is a field written as a number: a day or month of one or
// two letters, any year, any time field (names such as "MMM" are not).
bool isNumberField(QStringView pattern, qsizetype pos) {
  const QChar c = pattern[pos];
  return (c != u'd' && c != u'M') || runLength(pattern, pos) <= 2;
}

// Finds the separator a pattern writes between its first two fields, e.g. "." in "dd.MM.yy".
// Text holding a letter or quoted text (as in "H 'h' mm" or "H時mm分") is no plain separator,
// and neither is the text beside a name ("d MMM yyyy"). Returns `fallback` when there is none.
char separatorBetweenFields(const QString &pattern, QStringView fields, char fallback) {
  qsizetype i = 0;
  const qsizetype n = pattern.size();
  // Skip to the first field, stepping over quoted text.
  while (i < n && !fields.contains(pattern[i])) {
    if (pattern[i] == u'\'') {
      ++i;
      while (i < n && pattern[i] != u'\'') {
        ++i;
      }
    }
    ++i;
  }
  if (i >= n || !isNumberField(pattern, i)) {
    return fallback;
  }
  i += runLength(pattern, i);
  QString separator;
  while (i < n && !pattern[i].isLetter() && pattern[i] != u'\'') {
    // Direction marks (as in "d\u200F/M\u200F/yyyy") only steer the text; they separate nothing.
    if (pattern[i].category() != QChar::Other_Format) {
      separator += pattern[i];
    }
    ++i;
  }
  if (i >= n || !fields.contains(pattern[i]) || !isNumberField(pattern, i)) {
    return fallback;
  }
  return reduceLocaleSeparator(utf16(separator), fallback);
}

// "hh" when the locale writes hours with a leading zero, else "h".
std::string hourPart(const QString &timePattern) {
  qsizetype i = 0;
  while (i < timePattern.size()) {
    const QChar c = timePattern[i];
    if (c == u'\'') {
      ++i;
      while (i < timePattern.size() && timePattern[i] != u'\'') {
        ++i;
      }
      ++i;
      continue;
    }
    if (c == u'h' || c == u'H') {
      return runLength(timePattern, i) >= 2 ? "hh" : "h";
    }
    ++i;
  }
  return "h";
}

void setIfGiven(std::string &target, const QString &value) {
  if (!value.isEmpty()) {
    target = value.toStdString();
  }
}

}  // namespace

std::string translateQtDatePattern(const QString &qtPattern) {
  // Qt's date letters: d to dddd, M to MMMM, yy and yyyy; longer runs are cut into these from the
  // left, and a lone "y" is text. Every other letter, the time letters included, is text when Qt
  // formats a date, so it stays text here (which also keeps a stray "a" out of the result).
  PatternBuilder builder;
  const QStringView pattern(qtPattern);
  qsizetype i = 0;
  while (i < pattern.size()) {
    const QChar c = pattern[i];
    if (c == u'\'') {
      i = readQtQuoted(pattern, i, builder);
      continue;
    }
    const qsizetype run = runLength(pattern, i);
    if (c == u'd' || c == u'M') {
      for (qsizetype left = run; left > 0; left -= 4) {
        builder.token(c == u'M' ? QChar(u'm') : c, static_cast<int>(std::min<qsizetype>(left, 4)));
      }
    } else if (c == u'y') {
      for (qsizetype left = run; left > 0;) {
        if (left >= 4) {
          builder.token(c, 4);
          left -= 4;
        } else if (left >= 2) {
          builder.token(c, 2);
          left -= 2;
        } else {
          builder.literal(c, false);
          left -= 1;
        }
      }
    } else {
      for (qsizetype k = 0; k < run; ++k) {
        builder.literal(c, false);
      }
    }
    i += run;
  }
  return builder.finish();
}

void fillLocaleFormat(const QLocale &locale, LocaleFormat &target) {
  const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
  const QString longDate = locale.dateFormat(QLocale::LongFormat);
  const QString longTime = locale.timeFormat(QLocale::LongFormat);

  target.dateSeparator = separatorBetweenFields(shortDate, u"dMy", target.dateSeparator);
  target.timeSeparator = separatorBetweenFields(longTime, u"hHms", target.timeSeparator);
  target.decimalSeparator = reduceLocaleSeparator(utf16(locale.decimalPoint()), target.decimalSeparator);

  if (!shortDate.isEmpty()) {
    target.shortDatePattern = translateQtDatePattern(shortDate);
  }
  if (!longDate.isEmpty()) {
    target.longDatePattern = translateQtDatePattern(longDate);
  }
  if (!longTime.isEmpty()) {
    const std::string hour = hourPart(longTime);
    target.shortTimePattern = hour + ":nn";
    target.longTimePattern = hour + ":nn:ss";
  }

  setIfGiven(target.amText, locale.amText());
  setIfGiven(target.pmText, locale.pmText());
  for (int month = 1; month <= 12; ++month) {
    const auto index = static_cast<std::size_t>(month - 1);
    setIfGiven(target.monthAbbrev[index], locale.monthName(month, QLocale::ShortFormat));
    setIfGiven(target.monthName[index], locale.monthName(month, QLocale::LongFormat));
  }
  // Qt counts the days of the week from Monday (1) to Sunday (7); the record from Sunday.
  for (std::size_t index = 0; index < 7; ++index) {
    const int qtDay = index == 0 ? 7 : static_cast<int>(index);
    setIfGiven(target.dayAbbrev[index], locale.dayName(qtDay, QLocale::ShortFormat));
    setIfGiven(target.dayName[index], locale.dayName(qtDay, QLocale::LongFormat));
  }
}

void loadSystemLocaleFormat(LocaleFormat &target) {
  LocaleFormat fresh;
  fresh.monthAbbrev = target.monthAbbrev;
  fresh.monthName = target.monthName;
  fresh.dayAbbrev = target.dayAbbrev;
  fresh.dayName = target.dayName;
  fillLocaleFormat(QLocale::system(), fresh);
  target = std::move(fresh);
}

LocaleFormat systemLocaleFormat() {
  LocaleFormat locale;
  loadSystemLocaleFormat(locale);
  return locale;
}

}  // namespace pendrel
