#include "clock/DialGeometry.h"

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

}  // namespace pendrel
