#include "clock/DialGeometry.h"
#include "clock/TickSchedule.h"

#include <gtest/gtest.h>

using namespace pendrel;

struct HandCase {
  int size, hour, minute, second;
  DialPoint hourEnd, minuteEnd, secondEnd;
};

class HandEndPointsTest : public testing::TestWithParam<HandCase> {};

TEST_P(HandEndPointsTest, EndPointsRoundHalfToEven) {
  const HandCase &c = GetParam();
  const auto ends = handEndPoints(c.size, c.hour, c.minute, c.second);
  EXPECT_EQ(ends[0], c.hourEnd);
  EXPECT_EQ(ends[1], c.minuteEnd);
  EXPECT_EQ(ends[2], c.secondEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Dials, HandEndPointsTest,
    testing::Values(HandCase{120, 3, 0, 0, {84, 60}, {60, 24}, {60, 12}},
                    HandCase{160, 10, 10, 30, {53, 63}, {122, 56}, {80, 144}},
                    HandCase{200, 15, 47, 12, {137, 114}, {41, 88}, {176, 75}},
                    HandCase{120, 23, 59, 59, {59, 36}, {56, 24}, {55, 12}}));

TEST(HandAngles, HourHandMovesInThreeDegreeStepsEverySixMinutes) {
  EXPECT_EQ(hourHandAngle(6, 0), hourHandAngle(6, 5));
  EXPECT_EQ(hourHandAngle(6, 6), hourHandAngle(6, 0) + 3);
  EXPECT_EQ(hourHandAngle(6, 59), hourHandAngle(6, 0) + 27);
  EXPECT_EQ(hourHandAngle(10, 10), 213);
  EXPECT_EQ(hourHandAngle(23, 59), 627);
  // The afternoon hours point where the morning hours do.
  EXPECT_EQ(handEndPoint(60, hourHandAngle(15, 0), 0.4), handEndPoint(60, hourHandAngle(3, 0), 0.4));
}

TEST(HandEndPoint, HalfwayProductsGoToTheEvenNeighbour) {
  // At 3 o'clock cos θ is exactly 1: 100 × 0.125 = 12.5 goes down to 12, 100 × 0.375 = 37.5 up to 38.
  EXPECT_EQ(handEndPoint(100, 0, 0.125), (DialPoint{112, 100}));
  EXPECT_EQ(handEndPoint(100, 0, 0.375), (DialPoint{138, 100}));
  // At 6 o'clock sin θ is 1 and cos θ a tiny remainder that rounds to the centre.
  EXPECT_EQ(handEndPoint(100, 90, 0.125), (DialPoint{100, 112}));
  EXPECT_EQ(handEndPoint(100, 90, 0.375), (DialPoint{100, 138}));
}

TEST(DigitalMask, CutsTheOuterFrame) {
  EXPECT_EQ(digitalMaskRect(80, 22), (MaskRect{1, 1, 78, 20}));
  EXPECT_EQ(digitalMaskRect(2, 2), (MaskRect{1, 1, 0, 0}));
}

TEST(DialMask, IsARoundDiscFillingTheSquare) {
  for (int size : {120, 160, 200}) {
    SCOPED_TRACE(size);
    const auto spans = dialMaskSpans(size);
    ASSERT_EQ(static_cast<int>(spans.size()), size);  // every row has some disc
    long area = 0;
    for (const MaskSpan &span : spans) {
      // Symmetric about the vertical centre line and inside the square.
      EXPECT_EQ(span.x, size - (span.x + span.width)) << "row " << span.y;
      EXPECT_GE(span.x, 0);
      area += span.width;
    }
    // The middle rows span the whole width, the top and bottom rows a short run.
    EXPECT_EQ(spans[size / 2].width, size);
    EXPECT_LT(spans.front().width, size / 4);
    EXPECT_EQ(spans.front().width, spans.back().width);
    const double disc = 3.14159265358979 * size * size / 4;
    EXPECT_NEAR(area, disc, size * 2.0);
  }
  EXPECT_TRUE(dialMaskSpans(0).empty());
}

TEST(TickSchedule, LandsJustAfterTheNextWholeSecond) {
  EXPECT_EQ(millisecondsToNextTick(QTime(12, 0, 0, 0)), 1001);
  EXPECT_EQ(millisecondsToNextTick(QTime(12, 0, 0, 1)), 1000);
  EXPECT_EQ(millisecondsToNextTick(QTime(12, 0, 0, 999)), 2);
  EXPECT_EQ(millisecondsToNextTick(QTime(23, 59, 59, 998)), 3);
}

// `now` is read in whole milliseconds, so the real moment lies in [now, now + 1 ms). Wherever it
// lies, the tick lands after the next whole second and at most TickOffsetMs + 1 ms past it.
TEST(TickSchedule, NeverLandsBeforeTheNextSecondFromAnyMillisecond) {
  for (int ms = 0; ms < 1000; ++ms) {
    const int delay = millisecondsToNextTick(QTime(8, 30, 15, ms));
    for (const double into : {0.0, 0.999}) {
      const double landsAt = ms + into + delay;  // milliseconds after 08:30:15.000
      ASSERT_GT(landsAt, 1000.0) << ms;
      ASSERT_LE(landsAt, 1000.0 + TickOffsetMs + 1.0) << ms;
    }
  }
}

TEST(TickSchedule, DateHintIsStaleOnAnyNewDay) {
  EXPECT_FALSE(dateHintIsStale(QDate(2025, 3, 5), QDate(2025, 3, 5)));
  EXPECT_TRUE(dateHintIsStale(QDate(2025, 3, 5), QDate(2025, 3, 6)));
  EXPECT_TRUE(dateHintIsStale(QDate(), QDate(2025, 3, 6)));
  EXPECT_TRUE(dateHintIsStale(QDate(2025, 3, 6), QDate(2025, 3, 5)));  // the clock was set back
}
