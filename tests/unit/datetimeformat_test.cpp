/*
 * Pins down how a moment, held as a double counting days, is rendered through a format text and a
 * locale, and how a time text is parsed back into a fraction of a day. The render fixtures install
 * a reference locale through a guard member, and tests then change testLocale() in place before
 * passing it to each call, so the order of assignments and calls matters. The parse tests work
 * from a default LocaleFormat instead. Some of them render a long time first and parse the result
 * under the same or another locale. The final table covers the reduction of a locale's separator
 * text to one byte and needs no locale.
 */
#include "core/format/DateTimeFormat.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using pendrel::ConvertError;
using pendrel::Days;
using pendrel::LocaleFormat;
using pendrel::parseTimeText;
using pendrel::parseTimeTextAnySeparator;
using pendrel::reduceLocaleSeparator;
using pendrel::renderDateTime;
using pendrel::test::testLocale;

using pendrel::test::LocaleGuard;
using pendrel::test::momentAt;

namespace {

// Wednesday 5 March 2025, the two moments of the reference table.
const Days Morning = momentAt(2025, 3, 5, 9, 5, 7, 45);
// Morning has one-digit fields and 45 ms, so missing or extra padding shows. Evening lies past
// noon with no milliseconds, so the step from 21 to 9 and the "000" show.
const Days Evening = momentAt(2025, 3, 5, 21, 45, 30, 0);

// English names, "/" and ":", the US patterns and hours without a leading zero.
LocaleFormat referenceLocale() {
  // Only the four patterns are set; names, separators and the am/pm texts stay at the defaults of
  // LocaleFormat, and the expected texts below depend on those too.
  LocaleFormat locale;
  locale.shortDatePattern = "M/d/yyyy";
  locale.longDatePattern = "dddd, MMMM d, yyyy";
  locale.shortTimePattern = "h:nn";
  locale.longTimePattern = "h:nn:ss";
  return locale;
}

class RenderTest : public testing::Test {
protected:
  // Puts the reference locale in place before the test body runs, so a test need only overwrite
  // the fields it is about.
  LocaleGuard guard_{referenceLocale()};
};

// ---------------------------------------------------------------------------------------------
// The reference table: every format at 09:05:07.045 and at 21:45:30.000.

struct ReferenceRow {
  const char *format;
  const char *morning;
  const char *evening;
};

class ReferenceTableTest : public testing::TestWithParam<ReferenceRow> {
protected:
  // TestWithParam is itself a testing::Test, so the guard is repeated here rather than inherited
  // from RenderTest.
  LocaleGuard guard_{referenceLocale()};
};

TEST_P(ReferenceTableTest, RendersBothMoments) {
  const ReferenceRow &row = GetParam();
  EXPECT_EQ(renderDateTime(row.format, Morning, testLocale()), row.morning) << "format: " << row.format;
  EXPECT_EQ(renderDateTime(row.format, Evening, testLocale()), row.evening) << "format: " << row.format;
}

// A designator after the hour still changes it: "hh:mm am/pm" gives "09:45 pm" for 21:45, so the
// whole format has to be searched before the hour is written. In "t am/pm" the hour comes from the
// locale's short time pattern, which keeps its 24 hours, hence "21:45 pm".
INSTANTIATE_TEST_SUITE_P(
    Formats, ReferenceTableTest,
    testing::Values(
        ReferenceRow{"hh:mm:ss", "09:05:07", "21:45:30"},
        ReferenceRow{"hh:mm:ss am/pm", "09:05:07 am", "09:45:30 pm"},
        ReferenceRow{"h:mm:ss am/pm", "9:05:07 am", "9:45:30 pm"}, ReferenceRow{"hh:mm", "09:05", "21:45"},
        ReferenceRow{"hh:mm am/pm", "09:05 am", "09:45 pm"}, ReferenceRow{"h:mm am/pm", "9:05 am", "9:45 pm"},
        ReferenceRow{"dddd dd mmmm yyyy", "Wednesday 05 March 2025", "Wednesday 05 March 2025"},
        ReferenceRow{"dddd d mmmm yyyy", "Wednesday 5 March 2025", "Wednesday 5 March 2025"},
        ReferenceRow{"ddd d/m/yy", "Wed 5/3/25", "Wed 5/3/25"},
        ReferenceRow{"yyyymmdd_hh_nn_ss", "20250305_09_05_07", "20250305_21_45_30"},
        ReferenceRow{"tt", "9:05:07", "21:45:30"}, ReferenceRow{"c", "3/5/2025 9:05:07", "3/5/2025 21:45:30"},
        ReferenceRow{"", "3/5/2025 9:05:07", "3/5/2025 21:45:30"},
        ReferenceRow{"dddddd", "Wednesday, March 5, 2025", "Wednesday, March 5, 2025"},
        ReferenceRow{"h:nn:ss.zzz", "9:05:07.045", "21:45:30.000"}, ReferenceRow{"hh mm", "09 03", "21 03"},
        ReferenceRow{"h:m", "9:5", "21:45"}, ReferenceRow{"ampm h", "AM 9", "PM 9"},
        ReferenceRow{"t am/pm", "9:05 am", "21:45 pm"}, ReferenceRow{"week x", "WEEK X", "WEEK X"}));

TEST_F(RenderTest, CombinedTokensShowTheTimeOnlyWhenItIsNotMidnight) {
  const Days midnight = momentAt(2025, 3, 5);
  // An empty format acts as "c", the short date followed by the long time unless the time is
  // midnight. "f" writes the time even then.
  EXPECT_EQ(renderDateTime("c", midnight, testLocale()), "3/5/2025");
  EXPECT_EQ(renderDateTime("", midnight, testLocale()), "3/5/2025");
  EXPECT_EQ(renderDateTime("f", midnight, testLocale()), "3/5/2025 0:00:00");
  // Milliseconds do not count as a time.
  EXPECT_EQ(renderDateTime("c", momentAt(2025, 3, 5, 0, 0, 0, 500), testLocale()), "3/5/2025");
  // One whole second is enough to bring the time back, unlike the 500 ms above.
  EXPECT_EQ(renderDateTime("c", momentAt(2025, 3, 5, 0, 0, 1), testLocale()), "3/5/2025 0:00:01");
  // The length of a "c" run makes no difference, so "cc" is one date and time, not two.
  EXPECT_EQ(renderDateTime("cc", momentAt(2025, 3, 5, 0, 1), testLocale()), "3/5/2025 0:01:00");
}

// ---------------------------------------------------------------------------------------------
// Tokens.

struct FormatCase {
  const char *format;
  const char *expected;
};

class MorningFormatTest : public testing::TestWithParam<FormatCase> {
protected:
  LocaleGuard guard_{referenceLocale()};
};

TEST_P(MorningFormatTest, Renders) {
  EXPECT_EQ(renderDateTime(GetParam().format, Morning, testLocale()), GetParam().expected)
      << "format: " << GetParam().format;
}

// A run of spaces takes the place of the hours as the last run, so "hh mm" gives the month, "09
// 03". Separators, other characters, quoted text and a designator do not: "ham/pmm" gives "9am5".
// As a minute, "m" has at most two digits, so "h:mmmm" is "9:05" and no month name.
INSTANTIATE_TEST_SUITE_P(
    MonthOrMinute, MorningFormatTest,
    testing::Values(
        // The last run token decides: hours make "m" the minute, anything else the month.
        FormatCase{"hh mm", "09 03"}, FormatCase{"mm:ss", "03:07"}, FormatCase{"h:m", "9:5"},
        FormatCase{"h:mmmm", "9:05"}, FormatCase{"h:mmm", "9:05"}, FormatCase{"h'h'mm", "9h05"},
        FormatCase{"h\"-\"m", "9-5"}, FormatCase{"h/mm", "9/05"}, FormatCase{"hh.mm", "09.05"},
        FormatCase{"hhmm", "0905"}, FormatCase{"ham/pmm", "9am5"}, FormatCase{"h am/pm mm", "9 am 03"},
        FormatCase{"h d m", "9 5 3"}, FormatCase{"m", "3"}, FormatCase{"mmm", "Mar"},
        FormatCase{"mmmmmmm", "March"}, FormatCase{"n nn nnnn", "5 05 05"}, FormatCase{"MmM", "Mar"}));

// A run longer than the longest form of its token gives that longest form. One or two "y" give two
// digits and three or more give four; "z" is unpadded alone and three digits wide from "zz" on, so
// 45 becomes "045". Upper and lower case letters join in one run, which makes "dD" the same as
// "dd".
INSTANTIATE_TEST_SUITE_P(Numbers, MorningFormatTest,
                         testing::Values(FormatCase{"d dd", "5 05"},
                                         FormatCase{"y|yy|yyy|yyyy|yyyyyy", "25|25|2025|2025|2025"},
                                         FormatCase{"s ss sss", "7 07 07"},
                                         FormatCase{"z zz zzzz", "45 045 045"},
                                         FormatCase{"h hh hhh", "9 09 09"}, FormatCase{"dD", "05"},
                                         FormatCase{"ddd dddd", "Wed Wednesday"}));

// Letters that are no token come out in upper case, while bytes beyond ASCII pass through
// unchanged. The expected text of the last but one case is split into pieces because a hex escape
// takes in all hex digits after it and would swallow the "9" of "9:05".
INSTANTIATE_TEST_SUITE_P(OtherCharacters, MorningFormatTest,
                         testing::Values(FormatCase{"x", "X"}, FormatCase{"week", "WEEK"},
                                         FormatCase{"[d]", "[5]"}, FormatCase{"E G", "E G"},
                                         FormatCase{"2x3!", "2X3!"},
                                         FormatCase{"\xC3\xA9t\xC3\xA9",
                                                    "\xC3\xA9"
                                                    "9:05"
                                                    "\xC3\xA9"},  // "été"
                                         FormatCase{"b_q", "B_Q"}));

// A quoted text keeps its case and ends at the next quote of the same kind, so the other kind can
// stand inside it. Without a closing quote it runs to the end of the format, which is why the "am"
// in the unclosed case raises no error.
INSTANTIATE_TEST_SUITE_P(
    Quotes, MorningFormatTest,
    testing::Values(FormatCase{"'dd' d", "dd 5"}, FormatCase{"\"dd\" d", "dd 5"}, FormatCase{"'day", "day"},
                    FormatCase{"d 'unclosed am", "5 unclosed am"},
                    // Two quotes in a row are an empty text: in it''s, "t" and "s" are tokens.
                    FormatCase{"it''s", "I9:057"}, FormatCase{"''", ""}, FormatCase{"\"it's\"", "it's"},
                    FormatCase{"'say \"hi\"'", "say \"hi\""}, FormatCase{"'a'", "a"},
                    FormatCase{"'x'x", "xX"}));

// "am/pm" and "a/p" copy the half that applies with the case written in the format, so "AM/pm"
// gives "AM" in the morning. "ampm" takes the locale's text instead.
INSTANTIATE_TEST_SUITE_P(Designators, MorningFormatTest,
                         testing::Values(FormatCase{"hh a/p", "09 a"}, FormatCase{"A/P", "A"},
                                         FormatCase{"AM/pm", "AM"}, FormatCase{"Am/Pm", "Am"},
                                         FormatCase{"AMPM", "AM"}, FormatCase{"hh ampm", "09 AM"},
                                         // 12-hour mode ignores a designator in quotes.
                                         FormatCase{"h 'am/pm'", "9 am/pm"}));

TEST_F(RenderTest, TwelveHourModeShowsMidnightAndNoonAsTwelve) {
  const struct {
    int hour;
    const char *expected;
  } cases[] = {
      {0, "12:30 am 00"}, {12, "12:30 pm 12"}, {9, "09:30 am 09"}, {13, "01:30 pm 13"}, {23, "11:30 pm 23"}};
  // Hours 0 and 12 both show as 12 and 13 shows as 01, while the last column, written by "t",
  // keeps 00, 12 and 13.
  for (const auto &c : cases) {
    // The second "hh" sits in a nested pattern, which does not inherit the mode.
    testLocale().shortTimePattern = "hh";
    EXPECT_EQ(renderDateTime("hh:nn am/pm t", momentAt(2025, 3, 5, c.hour, 30), testLocale()), c.expected)
        << "hour " << c.hour;
  }
  EXPECT_EQ(renderDateTime("h a/p", momentAt(2025, 3, 5, 0, 30), testLocale()), "12 a");
  // The designator may also stand before the hour; 13 still becomes 1.
  EXPECT_EQ(renderDateTime("A/P h", momentAt(2025, 3, 5, 13), testLocale()), "P 1");
  EXPECT_EQ(renderDateTime("AM/pm", Evening, testLocale()), "pm");
}

TEST_F(RenderTest, DesignatorTokenUsesTheLocaleTexts) {
  testLocale().amText = "vorm.";
  // An empty designator text still switches to 12 hours: 21 becomes 9, the space of the format
  // stays and nothing follows it.
  testLocale().pmText = "";
  EXPECT_EQ(renderDateTime("h ampm", Morning, testLocale()), "9 vorm.");
  EXPECT_EQ(renderDateTime("h ampm", Evening, testLocale()), "9 ");
  EXPECT_EQ(renderDateTime("ampm", Evening, testLocale()), "");
}

TEST_F(RenderTest, NestedPatternHasItsOwnTwelveHourModeAndTimeFlag) {
  testLocale().longTimePattern = "h:nn am/pm";
  EXPECT_EQ(renderDateTime("tt", Evening, testLocale()), "9:45 pm");
  // The "am/pm" inside the long time pattern changes only the hour of that pattern, so the outer
  // "hh" still writes 21.
  EXPECT_EQ(renderDateTime("hh tt", Evening, testLocale()), "21 9:45 pm");
  // Time patterns read "m" as the minute even without an hour before it; date patterns do not.
  testLocale().longTimePattern = "s m";
  testLocale().shortDatePattern = "s m";
  EXPECT_EQ(renderDateTime("tt", Morning, testLocale()), "7 5");
  // The same pattern text gives 5, the minute, when read as the long time and 3, the month, when
  // read as the short date.
  EXPECT_EQ(renderDateTime("ddddd", Morning, testLocale()), "7 3");
}

TEST_F(RenderTest, LocalePatternTokensInsideALocalePatternOutputNothing) {
  testLocale().shortDatePattern = "[c][f][t][tt][ddddd][dddddd][d]";
  EXPECT_EQ(renderDateTime("ddddd", Morning, testLocale()), "[][][][][][][5]");
  // The long time after the date is read from the format itself, one level down, so it appears in
  // full although the tokens within the date pattern gave nothing.
  EXPECT_EQ(renderDateTime("c", Morning, testLocale()), "[][][][][][][5] 9:05:07");
  // A pattern two levels down is never read, so its stray "a" does no harm.
  testLocale().shortDatePattern = "d dddddd";
  testLocale().longDatePattern = "day";
  // Only the nested token vanishes; the space before it is kept.
  EXPECT_EQ(renderDateTime("ddddd", Morning, testLocale()), "5 ");
}

TEST_F(RenderTest, SeparatorsAndNamesComeFromTheLocale) {
  testLocale().dateSeparator = '.';
  testLocale().timeSeparator = '-';
  // Month names count from January at 0, so 2 is March; day names count from Sunday at 0, so 3 is
  // Wednesday.
  testLocale().monthName[2] = "M\xC3\xA4rz";
  testLocale().monthAbbrev[2] = "M\xC3\xA4r";
  testLocale().dayName[3] = "Mittwoch";
  testLocale().dayAbbrev[3] = "Mi.";
  // "/" and ":" in a format are placeholders for the locale's separators. A "." or "-" written
  // there is copied as it stands.
  EXPECT_EQ(renderDateTime("d/m/yyyy hh:nn:ss", Morning, testLocale()), "5.3.2025 09-05-07");
  EXPECT_EQ(renderDateTime("dddd d. mmmm yyyy", Morning, testLocale()), "Mittwoch 5. M\xC3\xA4rz 2025");
  EXPECT_EQ(renderDateTime("ddd mmm", Morning, testLocale()), "Mi. M\xC3\xA4r");
  // The locale's own patterns go through the same replacement, so "M/d/yyyy" comes out with dots
  // and "h:nn:ss" with hyphens.
  EXPECT_EQ(renderDateTime("c", Morning, testLocale()), "3.5.2025 9-05-07");
  // As after the format editor has set it.
  testLocale().dateSeparator = '/';
  EXPECT_EQ(renderDateTime("d/m/yyyy", Morning, testLocale()), "5/3/2025");
}

// ---------------------------------------------------------------------------------------------
// Errors.

class StrayATest : public testing::TestWithParam<const char *> {
protected:
  LocaleGuard guard_{referenceLocale()};
};

TEST_P(StrayATest, FailsWithTheIllegalCharacterMessage) {
  // A try block rather than EXPECT_THROW, because the message is compared as well and a wrongly
  // accepted format should report what it produced.
  try {
    const std::string result = renderDateTime(GetParam(), Morning, testLocale());
    ADD_FAILURE() << "no error for \"" << GetParam() << "\", got \"" << result << "\"";
  } catch (const ConvertError &e) {
    EXPECT_STREQ(e.what(), "Illegal character in format string");
  }
}

// An "a" outside quotes has to begin a complete "am/pm", "a/p" or "ampm". Part of one is not
// enough, and neither is a valid designator or a quoted text earlier in the format, as "ampm a"
// and "'q' a" show.
INSTANTIATE_TEST_SUITE_P(Formats, StrayATest,
                         testing::Values("day", "a", "A", "am", "amp", "am/p", "a/", "ap", "hh:mm pa",
                                         "'q' a", "ampm a", "\"x\"\"y\"a"));

TEST_F(RenderTest, StrayAInALocalePatternFails) {
  testLocale().shortDatePattern = "d.m.yyyy a";
  EXPECT_THROW(renderDateTime("ddddd", Morning, testLocale()), ConvertError);
  EXPECT_THROW(renderDateTime("", Morning, testLocale()), ConvertError);
  // The faulty date pattern matters only when it is read, so a format that needs just the long
  // time still works.
  EXPECT_EQ(renderDateTime("tt", Morning, testLocale()), "9:05:07");
}

// ---------------------------------------------------------------------------------------------
// The 255-byte limit: pieces are appended whole or dropped.

TEST_F(RenderTest, OverlongOutputDropsWholePiecesAndKeepsShorterOnes) {
  std::string format;
  for (int k = 0; k < 40; ++k) {
    format += "dddd ";
  }
  // "Wednesday " takes 10 bytes, so 25 of them fill 250. The next name needs 9 bytes and is
  // dropped, but its space fits; the same happens until five single spaces have filled the output
  // to 255.
  std::string expected;
  for (int k = 0; k < 25; ++k) {
    expected += "Wednesday ";
  }
  expected += "     ";
  const std::string result = renderDateTime(format, Morning, testLocale());
  EXPECT_EQ(result.size(), 255u);
  EXPECT_EQ(result, expected);
}

TEST_F(RenderTest, LimitNeverCutsAPiece) {
  // Leaves room for two bytes: "2025" would end at 257 and is dropped, while "05" ends at exactly
  // 255, which is allowed. Dropping a piece does not stop the rendering, so later pieces still get
  // their chance. In the nested case at the end, 250 bytes plus "9:05:" make 255 and only the "07"
  // is lost.
  const std::string dots(253, '.');
  // The year does not fit; the day after it does.
  EXPECT_EQ(renderDateTime(dots + "yyyy" + "dd", Morning, testLocale()), dots + "05");
  // A quoted text is one piece.
  EXPECT_EQ(renderDateTime(dots + "'abc'" + "x", Morning, testLocale()), dots + "X");
  // A UTF-8 character is one piece: "é" needs two bytes, only one is left.
  EXPECT_EQ(renderDateTime(std::string(254, '.') + "\xC3\xA9.", Morning, testLocale()),
            std::string(255, '.'));
  // A separator counts like any piece.
  EXPECT_EQ(renderDateTime(std::string(255, '.') + "/", Morning, testLocale()), std::string(255, '.'));
  // A run of spaces longer than the limit never fits, shorter ones do.
  EXPECT_EQ(renderDateTime(std::string(300, ' ') + "d", Morning, testLocale()), "5");
  // A run of exactly 255 spaces fits as one piece and leaves no room for the day.
  EXPECT_EQ(renderDateTime(std::string(255, ' ') + "d", Morning, testLocale()), std::string(255, ' '));
  // Nested patterns obey the same limit.
  EXPECT_EQ(renderDateTime(std::string(250, '.') + "tt", Morning, testLocale()),
            std::string(250, '.') + "9:05:");
}

// ---------------------------------------------------------------------------------------------
// Splitting a moment into fields.

TEST_F(RenderTest, TimeOfDayIsRoundedToTheNearestMillisecond) {
  const char *const format = "yyyy-mm-dd hh:nn:ss.zzz";
  // Fractions 1/2048 and 2047/2048 of a day are exact halves of a millisecond (42187.5 ms,
  // 86357812.5 ms); halves round away from zero, also for moments before 30 December 1899.
  EXPECT_EQ(renderDateTime(format, 45721.0 + 1.0 / 2048, testLocale()), "2025-03-05 00:00:42.188");
  // Fractions with a power of two below the line are exact in a double, so these cases really test
  // the tie and not an error of representation.
  EXPECT_EQ(renderDateTime(format, 45721.0 + 2047.0 / 2048, testLocale()), "2025-03-05 23:59:17.813");
  // The whole part gives the day and the size of the fraction gives the time, so this is 42.188
  // seconds after midnight on 29 December, not before it.
  EXPECT_EQ(renderDateTime(format, -1.0 - 1.0 / 2048, testLocale()), "1899-12-29 00:00:42.188");
  EXPECT_EQ(renderDateTime(format, momentAt(2025, 3, 5, 23, 59, 59, 999), testLocale()),
            "2025-03-05 23:59:59.999");
  // 999.4 ms rounds down and keeps the date; 999.6 ms below reaches 86400000 ms, a full day, and
  // has to carry.
  EXPECT_EQ(renderDateTime(format, momentAt(1900, 1, 1, 23, 59, 59, 999.4), testLocale()),
            "1900-01-01 23:59:59.999");
  // Rounding up to a whole day moves the date on too, so date and time agree.
  EXPECT_EQ(renderDateTime(format, momentAt(1900, 1, 1, 23, 59, 59, 999.6), testLocale()),
            "1900-01-02 00:00:00.000");
  EXPECT_EQ(renderDateTime(format, momentAt(2025, 3, 5, 23, 59, 59, 999.9), testLocale()),
            "2025-03-06 00:00:00.000");
  // The carry comes before the check for midnight: the moment is now the start of the new year, so
  // "c" shows the date alone.
  EXPECT_EQ(renderDateTime("c", momentAt(2025, 12, 31, 23, 59, 59, 999.9), testLocale()), "1/1/2026");
}

TEST_F(RenderTest, CalendarDates) {
  const char *const format = "yyyy-mm-dd dddd hh:nn";
  // Moments count days from 30 December 1899. Below zero the fraction still runs forward within
  // its day: -1.75 is 18:00 on the 29th, not 06:00 on the 28th as plain subtraction would give.
  // The last three rows are the two ends of the supported range, 1 January 0001 and 31 December
  // 9999, whose times of day remain usable.
  const struct {
    Days moment;
    const char *expected;
  } cases[] = {
      {0.0, "1899-12-30 Saturday 00:00"},
      {-0.5, "1899-12-30 Saturday 12:00"},  // the day part counts towards zero
      {-1.25, "1899-12-29 Friday 06:00"},
      {-1.75, "1899-12-29 Friday 18:00"},
      {2.0, "1900-01-01 Monday 00:00"},
      {60.0, "1900-02-28 Wednesday 00:00"},
      {61.0, "1900-03-01 Thursday 00:00"},  // 1900 is no leap year
      {36526.0, "2000-01-01 Saturday 00:00"},
      {36585.0, "2000-02-29 Tuesday 00:00"},  // 2000 is
      {45721.0, "2025-03-05 Wednesday 00:00"},
      {-693593.0, "0001-01-01 Monday 00:00"},
      {-693593.5, "0001-01-01 Monday 12:00"},
      {2958465.5, "9999-12-31 Friday 12:00"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(renderDateTime(format, c.moment, testLocale()), c.expected) << "moment " << c.moment;
  }
}

TEST_F(RenderTest, YearsBelowOneThousand) {
  const Days moment = momentAt(800, 7, 4);
  EXPECT_EQ(renderDateTime("yyyy", moment, testLocale()), "0800");
  // The short forms show the last two digits padded with a zero, so the year 800 gives "00"; three
  // letters already ask for the full four digits.
  EXPECT_EQ(renderDateTime("yy y yyy", moment, testLocale()), "00 00 0800");
  EXPECT_EQ(renderDateTime("yy", momentAt(5, 1, 1), testLocale()), "05");
  EXPECT_EQ(renderDateTime("yyyy-mm-dd", momentAt(5, 1, 1), testLocale()), "0005-01-01");
}

TEST_F(RenderTest, MomentsOutsideTheCalendarRangeRenderAsItsNearestDay) {
  // Converting a double to an integer type that cannot hold it is undefined in C++, so a value
  // such as -1e300 has to be limited before it is split into a day and a time.
  EXPECT_EQ(renderDateTime("yyyy-mm-dd", 1e12, testLocale()), "9999-12-31");
  EXPECT_EQ(renderDateTime("yyyy-mm-dd", -1e300, testLocale()), "0001-01-01");
  // NaN is near no day and is taken as moment 0. Infinity goes to the last day of the range, with
  // its time at midnight.
  EXPECT_EQ(renderDateTime("yyyy-mm-dd hh", std::numeric_limits<double>::quiet_NaN(), testLocale()),
            "1899-12-30 00");
  EXPECT_EQ(renderDateTime("yyyy-mm-dd hh", std::numeric_limits<double>::infinity(), testLocale()),
            "9999-12-31 00");
}

// ---------------------------------------------------------------------------------------------
// Parsing times of day.

struct ParseCase {
  const char *text;
  int hour, minute, second, millisecond;
};

class ParseTest : public testing::Test {
protected:
  // Given no locale of its own, because the tests of this fixture assign testLocale() themselves
  // before they parse.
  LocaleGuard guard_;
};

class ParseAcceptedTest : public testing::TestWithParam<ParseCase> {
protected:
  LocaleGuard guard_{LocaleFormat{}};
};

TEST_P(ParseAcceptedTest, GivesTheTimeOfDay) {
  const ParseCase &c = GetParam();
  // The comparison is exact, without a tolerance. Whole milliseconds are exact in a double and are
  // divided once, so 9:05 is 32700000 / 86400000; adding up separate fractions for hours and
  // minutes could differ in the last bit.
  const double expected =
      (c.hour * 3600000.0 + c.minute * 60000.0 + c.second * 1000.0 + c.millisecond) / 86400000.0;
  EXPECT_EQ(parseTimeText(c.text, testLocale()), expected) << "text: \"" << c.text << "\"";
}

// The digits after the decimal separator are a number of milliseconds, not a decimal fraction:
// "9:05:07.5" means 5 ms, the same as ".005". Minutes and seconds may be left out, leading zeros
// do not count, and a designator may stand at either end. 12 am is hour 0, while 12 pm stays 12.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseAcceptedTest,
    testing::Values(ParseCase{"12:00:00", 12, 0, 0, 0}, ParseCase{"0:00", 0, 0, 0, 0},
                    ParseCase{"9:05", 9, 5, 0, 0}, ParseCase{"9", 9, 0, 0, 0},
                    ParseCase{"9:05 pm", 21, 5, 0, 0}, ParseCase{"pm 9:05", 21, 5, 0, 0},
                    ParseCase{"9:05PM", 21, 5, 0, 0}, ParseCase{"Pm9:05", 21, 5, 0, 0},
                    ParseCase{"12:30 am", 0, 30, 0, 0}, ParseCase{"12:30 pm", 12, 30, 0, 0},
                    ParseCase{"12 AM", 0, 0, 0, 0}, ParseCase{"1 am", 1, 0, 0, 0},
                    ParseCase{"9:05:07.5", 9, 5, 7, 5}, ParseCase{"9:05:07.123", 9, 5, 7, 123},
                    ParseCase{"9:05:07.009", 9, 5, 7, 9}, ParseCase{"23:59:59.999", 23, 59, 59, 999},
                    ParseCase{"  9 : 05 : 07 . 5  ", 9, 5, 7, 5}, ParseCase{"0009:0005", 9, 5, 0, 0},
                    ParseCase{"9:5:7", 9, 5, 7, 0}, ParseCase{"9:05:07.5 pm", 21, 5, 7, 5},
                    ParseCase{"am 12:00:00.000", 0, 0, 0, 0}));

class ParseRejectedTest : public testing::TestWithParam<const char *> {
protected:
  LocaleGuard guard_{LocaleFormat{}};
};

TEST_P(ParseRejectedTest, FailsWithTheTextInTheMessage) {
  const std::string text = GetParam();
  try {
    const Days result = parseTimeText(text, testLocale());
    ADD_FAILURE() << "no error for \"" << text << "\", got " << result;
  } catch (const ConvertError &e) {
    // The message repeats the input unchanged, blanks included, so the text of three spaces has to
    // appear in full.
    EXPECT_EQ(std::string(e.what()), "\"" + text + "\" is not a valid time");
  }
}

// With a designator the hour must lie in 1 to 12, so both "13:00 pm" and "0:30 am" fail; without
// one it ends at 23. Milliseconds are accepted only after seconds and only up to 999. A separator
// needs a number on both sides, and a second designator or a number after a closing one is
// refused.
INSTANTIATE_TEST_SUITE_P(Texts, ParseRejectedTest,
                         testing::Values("", "   ", "13:00 pm", "0:30 am", "24:00", "9:", "100:00", "9:60",
                                         "9:05:60", "9:05:07.1234", "9:05:07.1000", ":05", ".5", " :5",
                                         "9:05.5", "9.5", "9:05:07:01", "9::05", "1 2", "9:05:07.",
                                         "9:05:07.5.5", "pm", "9 pm am", "9 xm", "noon", "9 pm 5", "9 pm:05",
                                         "pm:9", "9:05 p m", "9:05 ampm", "9:05 a.m.", "9h05"));

TEST_F(ParseTest, UsesTheLocaleSeparators) {
  testLocale() = LocaleFormat{};
  testLocale().timeSeparator = '.';
  testLocale().decimalSeparator = ',';
  EXPECT_EQ(parseTimeText("9.05.07,5", testLocale()), (9 * 3600000.0 + 5 * 60000.0 + 7005.0) / 86400000.0);
  // ":" is then just a character, which starts a word that is no designator.
  EXPECT_THROW(parseTimeText("12:00:00", testLocale()), ConvertError);
  // With "." between the parts, the last one is a fourth part and not milliseconds, which need the
  // "," here.
  EXPECT_THROW(parseTimeText("9.05.07.5", testLocale()), ConvertError);
}

TEST_F(ParseTest, ReadsBackTheLongTimeOfTheSameLocale) {
  testLocale() = LocaleFormat{};
  // A letter serves as separator too, so a parser that took each letter for the start of a
  // designator would fail on "h".
  for (const char sep : {':', '.', '-', 'h'}) {
    testLocale().timeSeparator = sep;
    const Days moment = momentAt(2025, 3, 5, 17, 4, 9);
    const std::string text = renderDateTime("tt", moment, testLocale());
    EXPECT_EQ(parseTimeText(text, testLocale()), (17 * 3600000.0 + 4 * 60000.0 + 9000.0) / 86400000.0)
        << "text \"" << text << "\"";
  }
}

// A settings file written under one locale and read under another: the alarm keeps its time.
struct WrittenUnder {
  const char *what;
  char timeSeparator, decimalSeparator;
  const char *longTime;
};

// Tries each writer with each reader, 36 pairs, including those where both are the same. The
// English text is "7:30:05 PM", so its designator has to count whatever separator the reader uses.
// The "blanks" locale has ":" as its separator but a pattern without it, so "19 30 05" must be
// read although parseTimeText refuses numbers parted by blanks alone.
TEST_F(ParseTest, ReadsTheLongTimeOfAnyLocaleWhereItsOwnParseFails) {
  const WrittenUnder locales[] = {{"English", ':', '.', "h:nn:ss ampm"}, {"Danish", '.', ',', "hh.nn.ss"},
                                  {"Finnish", '.', ',', "h.nn.ss"},      {"German", ':', ',', "hh:nn:ss"},
                                  {"comma", ',', '.', "hh,nn,ss"},       {"blanks", ':', '.', "hh nn ss"}};
  const Days moment = momentAt(2025, 3, 5, 19, 30, 5);
  const Days expected = (19 * 3600000.0 + 30 * 60000.0 + 5000.0) / 86400000.0;
  for (const WrittenUnder &writer : locales) {
    for (const WrittenUnder &reader : locales) {
      // Starts each pair from the defaults, so that the pattern and separators of the previous
      // reader do not leak into the next text.
      testLocale() = LocaleFormat{};
      testLocale().timeSeparator = writer.timeSeparator;
      testLocale().decimalSeparator = writer.decimalSeparator;
      testLocale().longTimePattern = writer.longTime;
      const std::string text = renderDateTime("tt", moment, testLocale());
      // From here the locale is the reader's; the text has to be rendered before these fields
      // change.
      testLocale().timeSeparator = reader.timeSeparator;
      testLocale().decimalSeparator = reader.decimalSeparator;
      testLocale().longTimePattern = reader.longTime;
      EXPECT_EQ(parseTimeTextAnySeparator(text, testLocale()), expected)
          << "\"" << text << "\" written as " << writer.what << ", read as " << reader.what;
    }
  }
  // The locale's own parse comes first: ".5" is its milliseconds, not a minute.
  testLocale() = LocaleFormat{};
  // Compares with parseTimeText instead of a number, so the first attempt must give the same 5 ms.
  // Where that function throws, this one returns an empty optional.
  EXPECT_EQ(parseTimeTextAnySeparator("9:05:07.5", testLocale()), parseTimeText("9:05:07.5", testLocale()));
  // What no form reads stays unread, with any separator.
  for (const char *text : {"", "noon", "7h30", "25.00.00", "7:30:00:00:00", "07;30", "9:05 xm", "1 2 3 4 5"})
    EXPECT_EQ(parseTimeTextAnySeparator(text, testLocale()), std::nullopt) << text;
}

TEST_F(ParseTest, AcceptsTheLocaleDesignatorsBeforeTheEnglishOnes) {
  testLocale() = LocaleFormat{};
  testLocale().amText = "vm";
  testLocale().pmText = "nm";
  EXPECT_EQ(parseTimeText("9:05 nm", testLocale()), parseTimeText("21:05", testLocale()));
  EXPECT_EQ(parseTimeText("9:05 VM", testLocale()), parseTimeText("9:05", testLocale()));
  // The English words still work when the locale has its own.
  EXPECT_EQ(parseTimeText("9:05 pm", testLocale()), parseTimeText("21:05", testLocale()));
  // A designator may be taken for the other half of the day when the locale says so.
  testLocale().amText = "PM";
  EXPECT_EQ(parseTimeText("9:05 pm", testLocale()), parseTimeText("9:05", testLocale()));
  // Words with dots (decimalSeparator "," here) and letters beyond ASCII, in any case.
  testLocale().decimalSeparator = ',';
  testLocale().amText = "a.m.";
  testLocale().pmText = "\xCE\xBC.\xCE\xBC.";  // "μ.μ."
  EXPECT_EQ(parseTimeText("9:05 A.M.", testLocale()), parseTimeText("9:05", testLocale()));
  EXPECT_EQ(parseTimeText("9:05 \xCE\x9C.\xCE\x9C.", testLocale()),
            parseTimeText("21:05", testLocale()));  // "Μ.Μ."
  // "p.m." is neither the locale's text nor the English "pm"; dots are not simply skipped.
  EXPECT_THROW(parseTimeText("9:05 p.m.", testLocale()), ConvertError);
}

TEST_F(ParseTest, ResultStaysWithinOneDay) {
  testLocale() = LocaleFormat{};
  EXPECT_EQ(parseTimeText("0:00:00.000", testLocale()), 0.0);
  // The latest time that can be written, 86399999 ms. It has to stay below 1.0, which would
  // already be midnight of the next day.
  const Days last = parseTimeText("11:59:59.999 pm", testLocale());
  EXPECT_LT(last, 1.0);
  EXPECT_EQ(last, 86399999.0 / 86400000.0);
}

// ---------------------------------------------------------------------------------------------
// Locale separators reduced to one byte.

struct SeparatorCase {
  std::u16string text;
  char expected;
};

class ReduceSeparatorTest : public testing::TestWithParam<SeparatorCase> {};

TEST_P(ReduceSeparatorTest, GivesOneByte) {
  // '#' is the fallback passed in and occurs in none of the texts, so getting it back shows that
  // no separator was found.
  EXPECT_EQ(reduceLocaleSeparator(GetParam().text, '#'), GetParam().expected);
}

// Blanks around a sign are dropped, and a text of nothing but blanks, including the no-break and
// narrow ones, gives one plain space. Some signs beyond ASCII become a similar ASCII one, such as
// the middle dot to "." and the em dash to "-"; others, such as the en dash, give the fallback. Of
// several ordinary characters the first is taken, but a text of four is refused even when all are
// the same.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReduceSeparatorTest,
    testing::Values(SeparatorCase{u"", '#'}, SeparatorCase{u".", '.'}, SeparatorCase{u"-", '-'},
                    SeparatorCase{u"/", '/'}, SeparatorCase{u". ", '.'}, SeparatorCase{u" .", '.'},
                    SeparatorCase{u" . ", '.'}, SeparatorCase{u"\u00A0.", '.'}, SeparatorCase{u"  ", ' '},
                    SeparatorCase{u"   ", ' '}, SeparatorCase{u"\u00A0\u00A0", ' '},
                    SeparatorCase{u"\u202F", ' '}, SeparatorCase{u"\u2009", ' '},
                    SeparatorCase{u"\u2002", ' '}, SeparatorCase{u"\u2003", ' '},
                    SeparatorCase{u"\u00A0", ' '}, SeparatorCase{u"\u00B7", '.'},
                    SeparatorCase{u"\u02D9", '\''}, SeparatorCase{u"\u066C", '\''},
                    SeparatorCase{u"\u2396", '\''}, SeparatorCase{u"\u066B", ','},
                    SeparatorCase{u"\u2014", '-'}, SeparatorCase{u"\u2013", '#'},  // en dash
                    SeparatorCase{u"\u00E9", '#'}, SeparatorCase{u"ab", 'a'}, SeparatorCase{u" \u2014", '-'},
                    SeparatorCase{u" \u2013", '#'}, SeparatorCase{u"....", '#'},  // too long
                    SeparatorCase{u"  \u00B7", '.'}, SeparatorCase{u"\u007F", '\x7F'}));

}  // namespace
