#include "core/format/DateFormatBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pendrel;

namespace {

// Token numbers, as the editor's labels carry them.
enum : int { Dddd, Ddd, Dd, D, Mmmm, Mmm, Mm, M, Yyyy, Yy, Hyphen, Slash, Space };

struct BuildCase {
  const char *name;
  std::vector<int> tokens;
  std::vector<bool> accepted;  // what each append returned
  std::string text;
};

class Building : public testing::TestWithParam<BuildCase> {};

}  // namespace

TEST_P(Building, AppendsEachGroupOnceAndSeparatorsFreely) {
  const BuildCase &c = GetParam();
  DateFormatBuilder builder;
  std::vector<bool> accepted;
  for (int token : c.tokens)
    accepted.push_back(builder.append(token));
  EXPECT_EQ(accepted, c.accepted);
  EXPECT_EQ(builder.text(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Building,
    testing::Values(
        // A day name brings its own space.
        BuildCase{"LongDate",
                  {Dddd, Dd, Space, Mmmm, Space, Yyyy},
                  {true, true, true, true, true, true},
                  "dddd dd mmmm yyyy"},
        BuildCase{"SecondDayRefused", {Dd, Slash, D, Mm}, {true, true, false, true}, "dd/mm"},
        BuildCase{"EveryGroupOnce",
                  {Ddd, Dddd, D, Dd, Mmm, M, Yy, Yyyy},
                  {true, false, true, false, true, false, true, false},
                  "ddd dmmmyy"},
        BuildCase{"SeparatorsAnyNumber",
                  {Hyphen, Hyphen, Slash, Space, Slash},
                  {true, true, true, true, true},
                  "--/ /"},
        BuildCase{"NoSuchToken", {-1, 13, Yy}, {false, false, true}, "yy"},
        // A day name dropped right after a day number is kept apart from it: "ddddd" would be the
        // short date, "dddddd" the long one.
        BuildCase{"DayThenDayName", {D, Dddd, Mmmm}, {true, true, true}, "d dddd mmmm"},
        BuildCase{"DayDayThenShortDayName", {Dd, Ddd, Yy}, {true, true, true}, "dd ddd yy"},
        BuildCase{"DayNameAfterASeparator", {Dd, Slash, Dddd}, {true, true, true}, "dd/dddd "}),
    [](const testing::TestParamInfo<BuildCase> &test) { return std::string(test.param.name); });

TEST(DateFormatBuilder, HoldsAtMostFifteenTokensAndBackSpaceTakesEachBack) {
  DateFormatBuilder builder;
  for (int i = 0; i < DateFormatBuilder::MaxTokens; ++i)
    ASSERT_TRUE(builder.append(i % 2 == 0 ? Slash : Hyphen)) << i;
  EXPECT_FALSE(builder.canAppend(Dd));
  EXPECT_FALSE(builder.append(Space));
  EXPECT_EQ(builder.text(), "/-/-/-/-/-/-/-/");
  for (int i = DateFormatBuilder::MaxTokens - 1; i >= 0; --i)
    EXPECT_EQ(builder.takeBackLast(), i % 2 == 0 ? Slash : Hyphen);
  EXPECT_EQ(builder.text(), "");
  EXPECT_EQ(builder.takeBackLast(), -1);
}

TEST(DateFormatBuilder, BackSpaceFreesTheGroupOfTheTokenTakenBack) {
  DateFormatBuilder builder;
  ASSERT_TRUE(builder.append(Dddd));
  ASSERT_TRUE(builder.append(Mm));
  EXPECT_TRUE(builder.isUsed(TokenGroup::DayOfWeek));
  EXPECT_TRUE(builder.isUsed(TokenGroup::Month));
  EXPECT_FALSE(builder.isUsed(TokenGroup::None)) << "separators are never used up";

  EXPECT_EQ(builder.takeBackLast(), Mm);
  EXPECT_FALSE(builder.isUsed(TokenGroup::Month));
  EXPECT_TRUE(builder.isUsed(TokenGroup::DayOfWeek));
  EXPECT_EQ(builder.text(), "dddd ");  // the day name's own space goes with it only
  EXPECT_TRUE(builder.append(Mmmm));
  EXPECT_EQ(builder.takeBackLast(), Mmmm);
  EXPECT_EQ(builder.takeBackLast(), Dddd);
  EXPECT_EQ(builder.text(), "");

  // The space that keeps a day name from the day before it goes back with the day name.
  ASSERT_TRUE(builder.append(D));
  ASSERT_TRUE(builder.append(Dddd));
  EXPECT_EQ(builder.takeBackLast(), Dddd);
  EXPECT_EQ(builder.text(), "d");
  EXPECT_EQ(builder.takeBackLast(), D);
  EXPECT_EQ(builder.text(), "");

  ASSERT_TRUE(builder.append(Yy));
  builder.clear();
  EXPECT_EQ(builder.tokenCount(), 0);
  EXPECT_FALSE(builder.isUsed(TokenGroup::Year));
  EXPECT_TRUE(builder.append(Yyyy));
}
