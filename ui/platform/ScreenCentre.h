#pragma once
// Placing a window in the middle of the screen.

class QScreen;
class QWidget;

namespace pendrel {

// Moves the top-level `window` so that it sits in the middle of `screen`, or of the primary screen
// when none is given. Its frame is
// counted once the window system has told its size (after the first showing); before that the
// window's own size is centred. Call it before the window is mapped, so the window manager takes
// the place as asked instead of placing the window itself.
void centreOnScreen(QWidget &window, const QScreen *screen = nullptr);

}  // namespace pendrel
