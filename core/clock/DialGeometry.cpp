#include "core/clock/DialGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pendrel {

DialPoint handEndPoint(int radius, int angleDegrees, double length) {
  const double theta = angleDegrees * std::numbers::pi / 180.0;
  const double r = radius;
  // std::nearbyint rounds halves to the even neighbour in the default rounding mode.
  const double dx = std::nearbyint((std::cos(theta) * r) * length);
  const double dy = std::nearbyint((std::sin(theta) * r) * length);
  return {radius + static_cast<int>(dx), radius + static_cast<int>(dy)};
}

std::array<DialPoint, 3> handEndPoints(int clockSize, int hour, int minute, int second) {
  const int r = dialRadius(clockSize);
  return {handEndPoint(r, hourHandAngle(hour, minute), HourHand.length),
          handEndPoint(r, minuteHandAngle(minute), MinuteHand.length),
          handEndPoint(r, secondHandAngle(second), SecondHand.length)};
}

MaskRect digitalMaskRect(int width, int height) {
  if (width <= 2 || height <= 2)
    return {1, 1, 0, 0};
  return {1, 1, width - 2, height - 2};
}

std::vector<MaskSpan> dialMaskSpans(int size) {
  std::vector<MaskSpan> spans;
  if (size <= 0)
    return spans;
  // The ellipse's box runs from -1 to size + 1, so its centre is size / 2 and its radius
  // size / 2 + 1; the outline takes the outermost pixel, which leaves the disc of radius size / 2.
  const double centre = size / 2.0;
  const double r2 = centre * centre;
  spans.reserve(static_cast<size_t>(size));
  for (int y = 0; y < size; ++y) {
    const double dy = y + 0.5 - centre;
    const double rest = r2 - dy * dy;
    if (rest <= 0)
      continue;
    const double half = std::sqrt(rest);
    // Pixels whose centre lies strictly inside the disc: lo < x + 0.5 < hi.
    int x0 = static_cast<int>(std::floor(centre - half - 0.5)) + 1;
    int x1 = static_cast<int>(std::ceil(centre + half - 0.5));  // exclusive
    if (x0 < 0)
      x0 = 0;
    if (x1 > size)
      x1 = size;
    if (x1 > x0)
      spans.push_back({y, x0, x1 - x0});
  }
  return spans;
}

std::vector<MaskSpan> dialDeviceMaskSpans(int size, double ratio) {
  return dialMaskSpans(static_cast<int>(std::lround(size * ratio)));
}

std::vector<MaskSpan> logicalCover(const std::vector<MaskSpan> &deviceSpans, double ratio) {
  std::vector<MaskSpan> cover;
  if (!(ratio > 0))
    return cover;
  // Device pixel d covers [d, d + 1) in device units, so logical pixels floor(d / ratio) up to
  // ceil((d + 1) / ratio); a small tolerance keeps exact multiples from reaching one pixel too far.
  constexpr double Tolerance = 1e-9;
  const auto first = [ratio](int device) { return static_cast<int>(std::floor(device / ratio + Tolerance)); };
  const auto end = [ratio](int device) { return static_cast<int>(std::ceil(device / ratio - Tolerance)); };
  for (const MaskSpan &span : deviceSpans) {
    if (span.width <= 0)
      continue;
    const int x0 = first(span.x);
    const int x1 = end(span.x + span.width);
    for (int y = first(span.y); y < end(span.y + 1); ++y) {
      // Device rows arrive in order, so a logical row is either the last one or a new one.
      if (!cover.empty() && cover.back().y == y) {
        MaskSpan &row = cover.back();
        const int lo = std::min(row.x, x0);
        const int hi = std::max(row.x + row.width, x1);
        row.x = lo;
        row.width = hi - lo;
      } else {
        cover.push_back({y, x0, x1 - x0});
      }
    }
  }
  return cover;
}

int wholeDevicePixelStep(double ratio) {
  constexpr int LongestStep = 8;
  for (int n = 1; n <= LongestStep; ++n)
    if (std::abs(n * ratio - std::round(n * ratio)) < 1e-6)
      return n;
  return 0;
}

MaskRect widenedToStep(const MaskRect &rect, int step) {
  if (step <= 1)
    return rect;
  const auto down = [step](int v) { return int(std::floor(double(v) / step)) * step; };
  const auto up = [step](int v) { return int(std::ceil(double(v) / step)) * step; };
  const int left = down(rect.x);
  const int top = down(rect.y);
  return {left, top, up(rect.x + rect.width) - left, up(rect.y + rect.height) - top};
}

}  // namespace pendrel
