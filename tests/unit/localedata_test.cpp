/*
 * Checks how a QLocale becomes the LocaleFormat that renderDateTime reads. Qt date patterns go
 * through translateQtDatePattern on their own, compared as text or rendered beside Qt's own
 * output. Whole locales go through fillLocaleFormat, which is compared field by field for a few
 * known locales and by rendering for the full list Qt offers. Tests that render first copy their
 * format into the shared testLocale(), so the assignment has to come before the renderDateTime
 * call that depends on it.
 */
#include "core/platform/LocaleData.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <QString>

#include <string>

using pendrel::ConvertError;
using pendrel::Days;
using pendrel::fillLocaleFormat;
using pendrel::loadSystemLocaleFormat;
using pendrel::LocaleFormat;
using pendrel::renderDateTime;
using pendrel::translateQtDatePattern;
using pendrel::test::testLocale;

using pendrel::test::LocaleGuard;

namespace {

// Day 0 is 30 December 1899, so 5 March 2025 becomes 45721. The result is a whole number, which
// means midnight; the tests add a fraction such as 0.5 where they need a time of day.
Days toMoment(QDate date) { return static_cast<Days>(QDate(1899, 12, 30).daysTo(date)); }

// Wednesday 5 March 2025 and Saturday 28 November 2009 (two-digit day and month).
const QDate Dates[] = {QDate(2025, 3, 5), QDate(2009, 11, 28), QDate(800, 1, 9)};

class LocaleDataTest : public testing::Test {
protected:
  // Lives as long as the fixture object, which GoogleTest builds anew for each test, so it spans
  // the whole body in which testLocale() is overwritten.
  LocaleGuard guard_;
};

// Renders a Qt date pattern through its translation, with `locale`'s names.
std::string renderTranslated(const QString &qtPattern, const QLocale &locale, QDate date) {
  // Replaces whatever testLocale() held before, so a caller that needs its earlier content must
  // set it again afterwards.
  LocaleFormat format;
  fillLocaleFormat(locale, format);
  testLocale() = format;
  return renderDateTime(translateQtDatePattern(qtPattern), toMoment(date), testLocale());
}

// ---------------------------------------------------------------------------------------------
// Translating Qt date patterns.

struct TranslateCase {
  // UTF-8 bytes, decoded with fromUtf8 before translation; the expected side is compared byte by
  // byte as UTF-8 too.
  const char *qt;
  const char *expected;
};

// Needs no LocaleGuard: the translation is given the pattern alone, and testLocale() is not
// touched here.
class TranslateTest : public testing::TestWithParam<TranslateCase> {};

TEST_P(TranslateTest, GivesThePattern) {
  EXPECT_EQ(translateQtDatePattern(QString::fromUtf8(GetParam().qt)), GetParam().expected)
      << "Qt pattern: " << GetParam().qt;
}

// Months change from M to m, and text Qt would show literally gets quoted. The empty quotes
// matter: Qt reads "dddddd" as "dddd" plus "dd", while renderDateTime takes an unbroken "dddddd"
// as the long date, so "dddd''dd" keeps the two runs apart. An unclosed quote is closed at the end
// of the pattern.
INSTANTIATE_TEST_SUITE_P(
    Patterns, TranslateTest,
    testing::Values(TranslateCase{"M/d/yy", "m/d/yy"}, TranslateCase{"dd.MM.yy", "dd.mm.yy"},
                    TranslateCase{"dddd, d. MMMM yyyy", "dddd, d. mmmm yyyy"},
                    TranslateCase{"dddd 'den' d. MMMM yyyy", "dddd 'den' d. mmmm yyyy"},
                    TranslateCase{"d.MM.yy '\xD0\xB3'.", "d.mm.yy '\xD0\xB3'."},
                    TranslateCase{"yyyy\xE5\xB9\xB4M\xE6\x9C\x88"
                                  "d\xE6\x97\xA5",
                                  "yyyy\xE5\xB9\xB4m\xE6\x9C\x88"
                                  "d\xE6\x97\xA5"},  // 年 月 日
                    // Qt cuts long runs into its tokens; they must not merge again here.
                    TranslateCase{"dddddd", "dddd''dd"}, TranslateCase{"MMMMM", "mmmm''m"},
                    TranslateCase{"yyyyyy", "yyyy''yy"}, TranslateCase{"yyy", "yy'y'"},
                    TranslateCase{"y", "'y'"},
                    // Letters Qt shows as text stay text, time letters included.
                    TranslateCase{"d x", "d 'x'"}, TranslateCase{"h:mm AP t", "'h':'mm' 'AP' 't'"},
                    TranslateCase{"d E", "d 'E'"},
                    // Quotes: Qt's '' is one quote, written in double quotes here.
                    TranslateCase{"d''", "d\"'\""}, TranslateCase{"'it''s' d", "'it'\"'\"'s' d"},
                    TranslateCase{"d \"x\"", "d '\"x\"'"}, TranslateCase{"'a/b:c' d", "'a/b:c' d"},
                    TranslateCase{"d 'open", "d 'open'"}, TranslateCase{"", ""}));

// Qt renders its pattern for a date the way the clock renders the translation, for every
// pattern Qt has, including the odd ones (QLocale::c() names, ASCII digits).
TEST_F(LocaleDataTest, TranslationRendersAsQtDoes) {
  // Runs longer than Qt's longest token, unknown letters, doubled quotes and an unclosed quote are
  // the places where the two pattern languages differ. The expected text is computed by Qt at run
  // time, so a new pattern can be added without working out its result.
  const char *const patterns[] = {
      "d dd ddd dddd ddddd dddddd ddddddddd",
      "M MM MMM MMMM MMMMM MMMMMMMMM",
      "y yy yyy yyyy yyyyy yyyyyy",
      "h H m s z a ap AP A t x e E c f n",
      "'it''s' '' \"q\" d",
      "'unclosed d",
      "dd/MM/yyyy",
      "'d'd'M'M 'y'yy",
  };
  for (const char *pattern : patterns) {
    // The date in the year 800 adds a negative day number and a year of fewer than four
    // significant digits.
    for (const QDate date : Dates) {
      const QString qt = QString::fromUtf8(pattern);
      EXPECT_EQ(renderTranslated(qt, QLocale::c(), date), QLocale::c().toString(date, qt).toStdString())
          << "pattern " << pattern << " on " << date.toString(Qt::ISODate).toStdString();
    }
  }
}

// Every locale's own date patterns translate into patterns that render (no stray "a") and, where
// the locale writes ASCII digits, render exactly as Qt renders them.
TEST_F(LocaleDataTest, EveryLocaleDatePatternRendersAsQtDoes) {
  const QList<QLocale> locales =
      QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
  // An empty or very short list would let the loops below pass without testing anything.
  ASSERT_GT(locales.size(), 100);
  int compared = 0;
  for (const QLocale &locale : locales) {
    LocaleFormat format;
    fillLocaleFormat(locale, format);
    testLocale() = format;
    // QLocale::toString writes the locale's native digits. Locales with other digits are therefore
    // still rendered to prove that nothing throws, but their text is not compared.
    const bool asciiDigits = locale.zeroDigit() == QStringLiteral("0");
    for (const QDate date : Dates) {
      const Days moment = toMoment(date);
      for (const auto type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const std::string name = locale.name().toStdString();
        std::string rendered;
        // "ddddd" and "dddddd" stand for the locale's short and long date, so this goes through
        // the patterns stored in testLocale().
        ASSERT_NO_THROW(rendered = renderDateTime(type == QLocale::ShortFormat ? "ddddd" : "dddddd", moment,
                                                  testLocale()))
            << name;
        ASSERT_NO_THROW(renderDateTime("c", moment, testLocale())) << name;
        // The same stored pattern, now passed directly as the format instead of being looked up.
        ASSERT_NO_THROW(
            renderDateTime(type == QLocale::ShortFormat ? format.shortDatePattern : format.longDatePattern,
                           moment, testLocale()))
            << name;
        if (asciiDigits) {
          EXPECT_EQ(rendered, locale.toString(date, locale.dateFormat(type)).toStdString())
              << name << " pattern " << locale.dateFormat(type).toStdString() << " -> "
              << (type == QLocale::ShortFormat ? format.shortDatePattern : format.longDatePattern);
          // A locale with ASCII digits adds 3 dates times 2 formats, so 6.
          ++compared;
        }
      }
    }
  }
  // At 6 comparisons a locale, more than 600 takes at least 101 locales with ASCII digits. This
  // catches a digit test that goes wrong and skips nearly everything.
  EXPECT_GT(compared, 600);
}

// ---------------------------------------------------------------------------------------------
// Filling the locale data.

TEST_F(LocaleDataTest, German) {
  LocaleFormat f;
  fillLocaleFormat(QLocale("de_DE"), f);
  EXPECT_EQ(f.dateSeparator, '.');
  EXPECT_EQ(f.timeSeparator, ':');
  EXPECT_EQ(f.decimalSeparator, ',');
  EXPECT_EQ(f.shortDatePattern, "dd.mm.yy");
  EXPECT_EQ(f.longDatePattern, "dddd, d. mmmm yyyy");
  // Minutes become n because m already means the month. The short form is the same time without
  // its seconds.
  EXPECT_EQ(f.shortTimePattern, "hh:nn");  // HH:mm:ss
  EXPECT_EQ(f.longTimePattern, "hh:nn:ss");
  // Month and day arrays count from 0, and the week starts on Sunday: index 2 is March, dayName[1]
  // is Monday.
  EXPECT_EQ(f.monthName[2], "M\xC3\xA4rz");
  EXPECT_EQ(f.monthName[11], "Dezember");
  EXPECT_EQ(f.dayName[0], "Sonntag");
  EXPECT_EQ(f.dayName[1], "Montag");
  EXPECT_EQ(f.dayName[6], "Samstag");
  EXPECT_EQ(f.dayAbbrev[3], "Mi.");
  EXPECT_EQ(f.monthAbbrev[8], "Sept.");
  testLocale() = f;
  // 45721.5 is noon on 5 March 2025. "c" gives the short date, a space and the long time.
  EXPECT_EQ(renderDateTime("c", 45721.0 + 0.5, testLocale()), "05.03.25 12:00:00");
  EXPECT_EQ(renderDateTime("dddddd", 45721.0, testLocale()), "Mittwoch, 5. M\xC3\xA4rz 2025");
}

TEST_F(LocaleDataTest, Dutch) {
  LocaleFormat f;
  fillLocaleFormat(QLocale("nl_NL"), f);
  EXPECT_EQ(f.dateSeparator, '-');
  EXPECT_EQ(f.timeSeparator, ':');
  EXPECT_EQ(f.decimalSeparator, ',');
  EXPECT_EQ(f.shortDatePattern, "dd-mm-yyyy");
  EXPECT_EQ(f.longDatePattern, "dddd d mmmm yyyy");
  EXPECT_EQ(f.amText, "a.m.");
  EXPECT_EQ(f.pmText, "p.m.");
  EXPECT_EQ(f.dayName[3], "woensdag");
  testLocale() = f;
  // The fraction .75 is 18:00, which "ampm" turns into 6:00 with the locale's pmText.
  EXPECT_EQ(renderDateTime("h:nn ampm", 45721.75, testLocale()), "6:00 p.m.");
  // "/" in a pattern is a placeholder for dateSeparator, hence "5-3" and not "5/3".
  EXPECT_EQ(renderDateTime("d/m", 45721.0, testLocale()), "5-3");
}

TEST_F(LocaleDataTest, AmericanEnglish) {
  LocaleFormat f;
  // A leftover value, to show that filling overwrites names already present.
  f.monthName[0] = "x";
  fillLocaleFormat(QLocale("en_US"), f);
  EXPECT_EQ(f.dateSeparator, '/');
  EXPECT_EQ(f.timeSeparator, ':');
  EXPECT_EQ(f.decimalSeparator, '.');
  EXPECT_EQ(f.shortDatePattern, "m/d/yy");
  EXPECT_EQ(f.longDatePattern, "dddd, mmmm d, yyyy");
  // The AM/PM marker and the time zone are dropped from the pattern; the marker's texts are kept
  // separately in amText and pmText.
  EXPECT_EQ(f.shortTimePattern, "h:nn");  // h:mm:ss AP t
  EXPECT_EQ(f.longTimePattern, "h:nn:ss");
  EXPECT_EQ(f.amText, "AM");
  EXPECT_EQ(f.pmText, "PM");
  EXPECT_EQ(f.monthName[0], "January");
  EXPECT_EQ(f.dayAbbrev[0], "Sun");
}

TEST_F(LocaleDataTest, CLocale) {
  LocaleFormat f;
  fillLocaleFormat(QLocale::c(), f);
  // "d MMM yyyy" writes the month as a name: no date separator, "/" stays "/".
  EXPECT_EQ(f.dateSeparator, '/');
  EXPECT_EQ(f.timeSeparator, ':');
  EXPECT_EQ(f.decimalSeparator, '.');
  EXPECT_EQ(f.shortDatePattern, "d mmm yyyy");
  EXPECT_EQ(f.longDatePattern, "dddd, d mmmm yyyy");
  EXPECT_EQ(f.longTimePattern, "hh:nn:ss");  // HH:mm:ss t
  EXPECT_EQ(f.amText, "AM");
  EXPECT_EQ(f.dayName[0], "Sunday");
}

TEST_F(LocaleDataTest, SeparatorsTheLocaleDoesNotWriteKeepTheirValue) {
  // Korean writes its time as "AP h시 m분 s초": no separator between the fields.
  LocaleFormat f;
  // A character the locale would not supply, so its survival shows that the field was left alone.
  f.timeSeparator = '#';
  fillLocaleFormat(QLocale("ko_KR"), f);
  EXPECT_EQ(f.timeSeparator, '#');
  // Japanese dates "yyyy/MM/dd" give "/", their long form "yyyy年M月d日" has no separator.
  LocaleFormat j;
  // The opposite case: here the locale does write a separator, so the "#" has to go.
  j.dateSeparator = '#';
  fillLocaleFormat(QLocale("ja_JP"), j);
  EXPECT_EQ(j.dateSeparator, '/');
  // Finnish time "H.mm.ss".
  LocaleFormat fi;
  fillLocaleFormat(QLocale("fi_FI"), fi);
  EXPECT_EQ(fi.timeSeparator, '.');
  // The pattern keeps ":" although the locale writes "."; the real character is held in
  // timeSeparator alone. Finnish H and American h both end up as h.
  EXPECT_EQ(fi.longTimePattern, "h:nn:ss");
}

TEST_F(LocaleDataTest, LoadingTheSystemLocaleRefillsEveryItem) {
  testLocale().dateSeparator = '#';
  testLocale().shortDatePattern = "#";
  // Starts from default values, so if the system locale writes no date separator the default is
  // expected, not the "#" set above. Taking the expectation from QLocale::system() lets the test
  // run under any system locale.
  LocaleFormat expected;
  fillLocaleFormat(QLocale::system(), expected);
  loadSystemLocaleFormat(testLocale());
  EXPECT_EQ(testLocale().dateSeparator, expected.dateSeparator);
  EXPECT_EQ(testLocale().timeSeparator, expected.timeSeparator);
  EXPECT_EQ(testLocale().shortDatePattern, expected.shortDatePattern);
  EXPECT_EQ(testLocale().longTimePattern, expected.longTimePattern);
  EXPECT_EQ(testLocale().dayName, expected.dayName);
  EXPECT_EQ(testLocale().monthAbbrev, expected.monthAbbrev);
}

}  // namespace
