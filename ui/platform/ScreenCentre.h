#pragma once
// Placing a window in the middle of the screen.

class QScreen;
class QWidget;

namespace pendrel {

// Moves the top-level `window` so that its client area sits in the middle of `screen`, or of the
// primary screen when none is given. Call it before the window is mapped, so the window manager
// takes the place as asked instead of placing the window itself.
void centreOnScreen(QWidget &window, const QScreen *screen = nullptr);

}  // namespace pendrel
