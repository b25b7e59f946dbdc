#pragma once
// Where the clock is shown when its stored place is not wholly on any screen today (a laptop away
// from its second monitor, a lower resolution): wholly on the nearest screen. The stored place
// itself stays as it is, so the clock goes back there when the screen is back.

#include <QPoint>
#include <QRect>

#include <vector>

namespace pendrel {

// Whether every pixel of `window` lies on one of `screens` (together they may cover it: a window
// across two monitors side by side is wholly shown).
bool wholeOnScreens(const QRect &window, const std::vector<QRect> &screens);

// The top-left corner at which `window` is shown: its own where it is wholly on the screens (or
// there is no screen to go by); else the nearest place wholly on the screen nearest to it (the
// screen's top-left part where the window is larger than the screen).
QPoint placeOnScreens(const QRect &window, const std::vector<QRect> &screens);

}  // namespace pendrel
