#include "TestSupport.h"
#include "platform/LocaleData.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <QString>

#include <string>

using pendrel::EConvertError;
using pendrel::FillLocaleFormat;
using pendrel::LoadSystemLocaleFormat;
using pendrel::LocaleFormat;
using pendrel::RenderDateTime;
using pendrel::TDateTime;
using pendrel::TLocaleFormat;
using pendrel::TranslateQtDatePattern;

using pendrel::test::LocaleGuard;

namespace {

TDateTime ToMoment(QDate date) {
  return static_cast<TDateTime>(QDate(1899, 12, 30).daysTo(date));
}

// Wednesday 5 March 2025 and Saturday 28 November 2009 (two-digit day and month).
const QDate kDates[] = {QDate(2025, 3, 5), QDate(2009, 11, 28), QDate(800, 1, 9)};

class LocaleDataTest : public testing::Test {
protected:
  LocaleGuard guard_;
};

// Renders a Qt date pattern through its translation, with `locale`'s names.
std::string RenderTranslated(const QString &qtPattern, const QLocale &locale, QDate date) {
  TLocaleFormat format;
  FillLocaleFormat(locale, format);
  LocaleFormat = format;
  return RenderDateTime(TranslateQtDatePattern(qtPattern), ToMoment(date));
}

// ---------------------------------------------------------------------------------------------
// Translating Qt date patterns.

struct TranslateCase {
  const char *qt;
  const char *expected;
};

class TranslateTest : public testing::TestWithParam<TranslateCase> {};

TEST_P(TranslateTest, GivesThePattern) {
  EXPECT_EQ(TranslateQtDatePattern(QString::fromUtf8(GetParam().qt)), GetParam().expected)
      << "Qt pattern: " << GetParam().qt;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, TranslateTest,
    testing::Values(TranslateCase{"M/d/yy", "m/d/yy"}, TranslateCase{"dd.MM.yy", "dd.mm.yy"},
                    TranslateCase{"dddd, d. MMMM yyyy", "dddd, d. mmmm yyyy"},
                    TranslateCase{"dddd 'den' d. MMMM yyyy", "dddd 'den' d. mmmm yyyy"},
                    TranslateCase{"d.MM.yy '\xD0\xB3'.", "d.mm.yy '\xD0\xB3'."},
                    TranslateCase{"yyyy\xE5\xB9\xB4M\xE6\x9C\x88" "d\xE6\x97\xA5",
                                  "yyyy\xE5\xB9\xB4m\xE6\x9C\x88" "d\xE6\x97\xA5"},  // 年 月 日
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
  const char *const patterns[] = {
      "d dd ddd dddd ddddd dddddd ddddddddd", "M MM MMM MMMM MMMMM MMMMMMMMM",
      "y yy yyy yyyy yyyyy yyyyyy",           "h H m s z a ap AP A t x e E c f n",
      "'it''s' '' \"q\" d",                   "'unclosed d",
      "dd/MM/yyyy",                           "'d'd'M'M 'y'yy",
  };
  for (const char *pattern : patterns) {
    for (const QDate date : kDates) {
      const QString qt = QString::fromUtf8(pattern);
      EXPECT_EQ(RenderTranslated(qt, QLocale::c(), date), QLocale::c().toString(date, qt).toStdString())
          << "pattern " << pattern << " on " << date.toString(Qt::ISODate).toStdString();
    }
  }
}

// Every locale's own date patterns translate into patterns that render (no stray "a") and, where
// the locale writes ASCII digits, render exactly as Qt renders them.
TEST_F(LocaleDataTest, EveryLocaleDatePatternRendersAsQtDoes) {
  const QList<QLocale> locales =
      QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
  ASSERT_GT(locales.size(), 100);
  int compared = 0;
  for (const QLocale &locale : locales) {
    TLocaleFormat format;
    FillLocaleFormat(locale, format);
    LocaleFormat = format;
    const bool asciiDigits = locale.zeroDigit() == QStringLiteral("0");
    for (const QDate date : kDates) {
      const TDateTime moment = ToMoment(date);
      for (const auto type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const std::string name = locale.name().toStdString();
        std::string rendered;
        ASSERT_NO_THROW(rendered = RenderDateTime(type == QLocale::ShortFormat ? "ddddd" : "dddddd", moment))
            << name;
        ASSERT_NO_THROW(RenderDateTime("c", moment)) << name;
        ASSERT_NO_THROW(RenderDateTime(
            type == QLocale::ShortFormat ? format.ShortDatePattern : format.LongDatePattern, moment))
            << name;
        if (asciiDigits) {
          EXPECT_EQ(rendered, locale.toString(date, locale.dateFormat(type)).toStdString())
              << name << " pattern " << locale.dateFormat(type).toStdString() << " -> "
              << (type == QLocale::ShortFormat ? format.ShortDatePattern : format.LongDatePattern);
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(compared, 600);
}

// ---------------------------------------------------------------------------------------------
// Filling the locale data.

TEST_F(LocaleDataTest, German) {
  TLocaleFormat f;
  FillLocaleFormat(QLocale("de_DE"), f);
  EXPECT_EQ(f.DateSep, '.');
  EXPECT_EQ(f.TimeSep, ':');
  EXPECT_EQ(f.DecimalSep, ',');
  EXPECT_EQ(f.ShortDatePattern, "dd.mm.yy");
  EXPECT_EQ(f.LongDatePattern, "dddd, d. mmmm yyyy");
  EXPECT_EQ(f.ShortTimePattern, "hh:nn");  // HH:mm:ss
  EXPECT_EQ(f.LongTimePattern, "hh:nn:ss");
  EXPECT_EQ(f.MonthName[2], "M\xC3\xA4rz");
  EXPECT_EQ(f.MonthName[11], "Dezember");
  EXPECT_EQ(f.DayName[0], "Sonntag");
  EXPECT_EQ(f.DayName[1], "Montag");
  EXPECT_EQ(f.DayName[6], "Samstag");
  EXPECT_EQ(f.DayAbbrev[3], "Mi.");
  EXPECT_EQ(f.MonthAbbrev[8], "Sept.");
  LocaleFormat = f;
  EXPECT_EQ(RenderDateTime("c", 45721.0 + 0.5), "05.03.25 12:00:00");
  EXPECT_EQ(RenderDateTime("dddddd", 45721.0), "Mittwoch, 5. M\xC3\xA4rz 2025");
}

TEST_F(LocaleDataTest, Dutch) {
  TLocaleFormat f;
  FillLocaleFormat(QLocale("nl_NL"), f);
  EXPECT_EQ(f.DateSep, '-');
  EXPECT_EQ(f.TimeSep, ':');
  EXPECT_EQ(f.DecimalSep, ',');
  EXPECT_EQ(f.ShortDatePattern, "dd-mm-yyyy");
  EXPECT_EQ(f.LongDatePattern, "dddd d mmmm yyyy");
  EXPECT_EQ(f.AmText, "a.m.");
  EXPECT_EQ(f.PmText, "p.m.");
  EXPECT_EQ(f.DayName[3], "woensdag");
  LocaleFormat = f;
  EXPECT_EQ(RenderDateTime("h:nn ampm", 45721.75), "6:00 p.m.");
  EXPECT_EQ(RenderDateTime("d/m", 45721.0), "5-3");
}

TEST_F(LocaleDataTest, AmericanEnglish) {
  TLocaleFormat f;
  f.MonthName[0] = "x";
  FillLocaleFormat(QLocale("en_US"), f);
  EXPECT_EQ(f.DateSep, '/');
  EXPECT_EQ(f.TimeSep, ':');
  EXPECT_EQ(f.DecimalSep, '.');
  EXPECT_EQ(f.ShortDatePattern, "m/d/yy");
  EXPECT_EQ(f.LongDatePattern, "dddd, mmmm d, yyyy");
  EXPECT_EQ(f.ShortTimePattern, "h:nn");  // h:mm:ss AP t
  EXPECT_EQ(f.LongTimePattern, "h:nn:ss");
  EXPECT_EQ(f.AmText, "AM");
  EXPECT_EQ(f.PmText, "PM");
  EXPECT_EQ(f.MonthName[0], "January");
  EXPECT_EQ(f.DayAbbrev[0], "Sun");
}

TEST_F(LocaleDataTest, CLocale) {
  TLocaleFormat f;
  FillLocaleFormat(QLocale::c(), f);
  // "d MMM yyyy" writes the month as a name: no date separator, "/" stays "/".
  EXPECT_EQ(f.DateSep, '/');
  EXPECT_EQ(f.TimeSep, ':');
  EXPECT_EQ(f.DecimalSep, '.');
  EXPECT_EQ(f.ShortDatePattern, "d mmm yyyy");
  EXPECT_EQ(f.LongDatePattern, "dddd, d mmmm yyyy");
  EXPECT_EQ(f.LongTimePattern, "hh:nn:ss");  // HH:mm:ss t
  EXPECT_EQ(f.AmText, "AM");
  EXPECT_EQ(f.DayName[0], "Sunday");
}

TEST_F(LocaleDataTest, SeparatorsTheLocaleDoesNotWriteKeepTheirValue) {
  // Korean writes its time as "AP h시 m분 s초": no separator between the fields.
  TLocaleFormat f;
  f.TimeSep = '#';
  FillLocaleFormat(QLocale("ko_KR"), f);
  EXPECT_EQ(f.TimeSep, '#');
  // Japanese dates "yyyy/MM/dd" give "/", their long form "yyyy年M月d日" has no separator.
  TLocaleFormat j;
  j.DateSep = '#';
  FillLocaleFormat(QLocale("ja_JP"), j);
  EXPECT_EQ(j.DateSep, '/');
  // Finnish time "H.mm.ss".
  TLocaleFormat fi;
  FillLocaleFormat(QLocale("fi_FI"), fi);
  EXPECT_EQ(fi.TimeSep, '.');
  EXPECT_EQ(fi.LongTimePattern, "h:nn:ss");
}

TEST_F(LocaleDataTest, LoadingTheSystemLocaleRefillsEveryItem) {
  LocaleFormat.DateSep = '#';
  LocaleFormat.ShortDatePattern = "#";
  TLocaleFormat expected;
  FillLocaleFormat(QLocale::system(), expected);
  LoadSystemLocaleFormat();
  EXPECT_EQ(LocaleFormat.DateSep, expected.DateSep);
  EXPECT_EQ(LocaleFormat.TimeSep, expected.TimeSep);
  EXPECT_EQ(LocaleFormat.ShortDatePattern, expected.ShortDatePattern);
  EXPECT_EQ(LocaleFormat.LongTimePattern, expected.LongTimePattern);
  EXPECT_EQ(LocaleFormat.DayName, expected.DayName);
  EXPECT_EQ(LocaleFormat.MonthAbbrev, expected.MonthAbbrev);
}

}  // namespace
