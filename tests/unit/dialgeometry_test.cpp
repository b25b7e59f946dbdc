#include "core/clock/DialGeometry.h"
#include "CaseNames.h"
#include "core/clock/TickSchedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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

INSTANTIATE_TEST_SUITE_P(Dials, HandEndPointsTest,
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

// On a scaled screen the shape is drawn in device pixels, and the window paints the logical
// pixels covering it: every visible device pixel must lie in a painted logical pixel (else it
// shows whatever the screen held), and the cover must stay within a pixel of the disc.
TEST(DialMask, DevicePixelShapeIsCoveredByThePaintedLogicalPixels) {
  for (double ratio : {1.0, 1.25, 1.5, 2.0}) {
    for (int size : {120, 160, 200}) {
      SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", size " << size);
      const auto device = dialDeviceMaskSpans(size, ratio);
      ASSERT_EQ(static_cast<long>(device.size()), std::lround(size * ratio));
      const auto cover = logicalCover(device, ratio);
      std::vector<std::pair<int, int>> rows(static_cast<size_t>(size), {size, 0});
      for (const MaskSpan &span : cover) {
        ASSERT_GE(span.y, 0);
        ASSERT_LT(span.y, size);
        rows[static_cast<size_t>(span.y)] = {span.x, span.x + span.width};
      }
      for (const MaskSpan &span : device) {
        for (int x = span.x; x < span.x + span.width; ++x) {
          // The device pixel's four corners, pulled in a hair so a shared edge does not count.
          for (double dy : {0.001, 0.999}) {
            for (double dx : {0.001, 0.999}) {
              const int ly = static_cast<int>(std::floor((span.y + dy) / ratio));
              const int lx = static_cast<int>(std::floor((x + dx) / ratio));
              const auto [lo, hi] = rows[static_cast<size_t>(ly)];
              ASSERT_TRUE(lo <= lx && lx < hi) << "device pixel " << x << "," << span.y;
            }
          }
        }
      }
      // Tight: within the logical disc grown by one pixel each way (a logical row holds parts of
      // device rows that belong half to its neighbours).
      const auto disc = dialMaskSpans(size);
      for (int y = 0; y < size; ++y) {
        int lo = size, hi = 0;
        for (int near = std::max(0, y - 1); near <= std::min(size - 1, y + 1); ++near) {
          lo = std::min(lo, disc[static_cast<size_t>(near)].x);
          hi = std::max(hi, disc[static_cast<size_t>(near)].x + disc[static_cast<size_t>(near)].width);
        }
        EXPECT_GE(rows[static_cast<size_t>(y)].first, lo - 1) << "row " << y;
        EXPECT_LE(rows[static_cast<size_t>(y)].second, hi + 1) << "row " << y;
      }
    }
  }
  // At 1x the shape is the plain disc.
  EXPECT_EQ(logicalCover(dialMaskSpans(200), 1.0), dialMaskSpans(200));
  EXPECT_EQ(dialDeviceMaskSpans(200, 1.0), dialMaskSpans(200));
}

// On a fractional scale a repainted area must start and end on whole device pixels of the window,
// or the pixel cut in two blends into itself at every repaint.
struct AlignCase {
  const char *what;
  double ratio;
  int step;  // 0: no whole step, everything is repainted
  MaskRect area, widened;
  friend void PrintTo(const AlignCase &c, std::ostream *os) { *os << c.what; }
};

class DeviceAlignment : public testing::TestWithParam<AlignCase> {};

TEST_P(DeviceAlignment, WidensToWholeDevicePixels) {
  const AlignCase &c = GetParam();
  ASSERT_EQ(wholeDevicePixelStep(c.ratio), c.step);
  if (c.step == 0)
    return;
  const MaskRect wide = widenedToStep(c.area, c.step);
  EXPECT_EQ(wide, c.widened);
  EXPECT_LE(wide.x, c.area.x);
  EXPECT_LE(wide.y, c.area.y);
  EXPECT_GE(wide.x + wide.width, c.area.x + c.area.width);
  EXPECT_GE(wide.y + wide.height, c.area.y + c.area.height);
  for (const int edge : {wide.x, wide.y, wide.x + wide.width, wide.y + wide.height})
    EXPECT_NEAR(edge * c.ratio, std::round(edge * c.ratio), 1e-9) << edge;
}

INSTANTIATE_TEST_SUITE_P(
    Scales, DeviceAlignment,
    testing::Values(AlignCase{"1: unchanged", 1.0, 1, {3, 5, 7, 9}, {3, 5, 7, 9}},
                    AlignCase{"2: unchanged", 2.0, 1, {3, 5, 7, 9}, {3, 5, 7, 9}},
                    AlignCase{"1.5: even edges", 1.5, 2, {3, 5, 7, 9}, {2, 4, 8, 10}},
                    AlignCase{"1.5: already even", 1.5, 2, {2, 4, 8, 10}, {2, 4, 8, 10}},
                    AlignCase{"1.25: fourth pixels", 1.25, 4, {3, 5, 7, 9}, {0, 4, 12, 12}},
                    AlignCase{"1.75: fourth pixels", 1.75, 4, {5, 1, 2, 2}, {4, 0, 4, 4}},
                    AlignCase{"1.5: left of the origin", 1.5, 2, {-1, -3, 2, 2}, {-2, -4, 4, 4}},
                    AlignCase{"1.1: no whole step", 1.1, 0, {3, 5, 7, 9}, {}}),
    pendrel::test::CaseName());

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
