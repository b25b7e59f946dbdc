/*
 * Checks whether the screens together cover a window, by cutting each screen out of what is left
 * of it. If something remains, the window is moved onto the screen nearest to its centre. Empty
 * screens are passed over in both steps.
 */
#include "core/clock/ScreenPlace.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace pendrel {

namespace {

// The parts of `r` outside `cut`: up to four rectangles (above, below, left and right of it).
void addOutside(const QRect &r, const QRect &cut, std::vector<QRect> &out) {
  const QRect in = r.intersected(cut);
  if (in.isEmpty()) {
    out.push_back(r);
    return;
  }
  // The strips above and below take the full width, those at the sides only the rows of the
  // overlap, so no two pieces overlap. QRect's right and bottom are the last pixels inside, hence
  // the steps of one.
  if (in.top() > r.top())
    out.emplace_back(QPoint(r.left(), r.top()), QPoint(r.right(), in.top() - 1));
  if (in.bottom() < r.bottom())
    out.emplace_back(QPoint(r.left(), in.bottom() + 1), QPoint(r.right(), r.bottom()));
  if (in.left() > r.left())
    out.emplace_back(QPoint(r.left(), in.top()), QPoint(in.left() - 1, in.bottom()));
  if (in.right() < r.right())
    out.emplace_back(QPoint(in.right() + 1, in.top()), QPoint(r.right(), in.bottom()));
}

// The squared distance from the window's centre to the nearest point of the screen.
std::int64_t distance2(const QRect &window, const QRect &screen) {
  const QPoint c = window.center();
  // Held in 64 bits for the squaring: 50000 pixels squared is 2500000000, too much for a 32-bit
  // int.
  const std::int64_t dx = c.x() < screen.left()    ? screen.left() - c.x()
                          : c.x() > screen.right() ? c.x() - screen.right()
                                                   : 0;
  const std::int64_t dy = c.y() < screen.top()      ? screen.top() - c.y()
                          : c.y() > screen.bottom() ? c.y() - screen.bottom()
                                                    : 0;
  return dx * dx + dy * dy;
}

}  // namespace

bool wholeOnScreens(const QRect &window, const std::vector<QRect> &screens) {
  std::vector<QRect> left = {window};
  for (const QRect &screen : screens) {
    if (screen.isEmpty())
      continue;
    std::vector<QRect> next;
    for (const QRect &r : left)
      addOutside(r, screen, next);
    left.swap(next);
    if (left.empty())
      return true;
  }
  return left.empty();
}

QPoint placeOnScreens(const QRect &window, const std::vector<QRect> &screens) {
  if (wholeOnScreens(window, screens))
    return window.topLeft();
  const QRect *nearest = nullptr;
  std::int64_t best = std::numeric_limits<std::int64_t>::max();
  for (const QRect &screen : screens) {
    if (screen.isEmpty())
      continue;
    const std::int64_t d = distance2(window, screen);
    // At equal distances the screen listed first wins.
    if (d < best) {
      best = d;
      nearest = &screen;
    }
  }
  if (nearest == nullptr)
    return window.topLeft();
  const QRect &s = *nearest;
  // The outer max comes last so that the left edge wins. On a screen from 0 to 1919, a window 200
  // wide at 1800 moves to 1720; one 2000 wide would get -80 and is put at 0.
  const int x = std::max(s.left(), std::min(window.left(), s.right() + 1 - window.width()));
  const int y = std::max(s.top(), std::min(window.top(), s.bottom() + 1 - window.height()));
  return {x, y};
}

}  // namespace pendrel
