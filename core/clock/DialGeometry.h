#pragma once
// Geometry of the analog dial: the hands' end points and the window's circular shape.

#include <array>
#include <vector>

namespace pendrel {

struct DialPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const DialPoint &, const DialPoint &) = default;
};

struct HandSpec {
  int width;      // line width in pixels
  double length;  // fraction of the radius
};

constexpr HandSpec HourHand{5, 0.4};
constexpr HandSpec MinuteHand{3, 0.6};
constexpr HandSpec SecondHand{1, 0.8};

// Angles in degrees from 3 o'clock, clockwise on screen.
constexpr int hourHandAngle(int hour, int minute) { return (minute / 6) * 3 + hour * 30 - 90; }
constexpr int minuteHandAngle(int minute) { return minute * 6 - 90; }
constexpr int secondHandAngle(int second) { return second * 6 - 90; }

// The dial's radius for a dial size.
constexpr int dialRadius(int clockSize) { return clockSize / 2; }

// End point of a hand of length factor `length` at `angleDegrees` on a dial of radius `radius`,
// rounded to the nearest pixel with halves going to the even neighbour.
DialPoint handEndPoint(int radius, int angleDegrees, double length);

// End points of the hour, minute and second hand for a time of day.
std::array<DialPoint, 3> handEndPoints(int clockSize, int hour, int minute, int second);

// A horizontal run of visible pixels of the window's shape: [x, x + width) on row y.
struct MaskSpan {
  int y = 0;
  int x = 0;
  int width = 0;
  friend bool operator==(const MaskSpan &, const MaskSpan &) = default;
};

struct MaskRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const MaskRect &, const MaskRect &) = default;
};
// The digital shape: the window of width × height without its outermost one-pixel frame.
MaskRect digitalMaskRect(int width, int height);

// The analog shape: the disc filling a size × size square (an ellipse one pixel larger than the
// square on every side, drawn with a one-pixel outline that is cut away), row by row.
std::vector<MaskSpan> dialMaskSpans(int size);

// The analog shape for a dial of `size` logical pixels on a screen with `ratio` device pixels to
// one logical pixel: the disc drawn at the device size, so its edge is as fine as at 1x.
std::vector<MaskSpan> dialDeviceMaskSpans(int size, double ratio);

// The logical pixels that cover `deviceSpans` (device pixels at `ratio`), row by row: every
// logical pixel that holds a part of a visible device pixel. Painting is clipped to logical
// pixels, so this is where the window must paint for a shape given in device pixels.
std::vector<MaskSpan> logicalCover(const std::vector<MaskSpan> &deviceSpans, double ratio);

// Repainting on a fractional scale (1.5, say): a logical edge can cut a device pixel in two. That
// pixel is then painted from both sides, and at each repaint the half that is drawn blends into
// what is already there, so the smooth edges of the face darken where the hands pass. A repaint
// must therefore start and end on whole device pixels.

// The shortest logical step, of up to eight pixels, that is a whole number of device pixels at
// `ratio` (1 at whole scales, 2 at 1.5, 4 at 1.25); 0 when there is none.
int wholeDevicePixelStep(double ratio);

// `rect` (in the window's logical pixels) widened outwards so every edge falls on a multiple of
// `step`.
MaskRect widenedToStep(const MaskRect &rect, int step);

}  // namespace pendrel
