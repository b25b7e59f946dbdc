#pragma once
// What an alarm needs from the X11 window manager beyond Qt's own calls: to be on every workspace,
// and to keep asking for attention while it cannot be heard. Qt's QWindow::alert() does nothing
// for the active window, and a window manager drops the request when the window is focused.
// Elsewhere (Wayland, offscreen) these do nothing.

class QWidget;

namespace pendrel {

// Puts the mapped top-level `window` on every workspace (_NET_WM_DESKTOP 0xFFFFFFFF), so switching
// workspace never leaves it behind.
void showOnEveryWorkspace(QWidget &window);

// Sets (or clears) the urgency hint in WM_HINTS and _NET_WM_STATE_DEMANDS_ATTENTION of the mapped
// top-level `window`, whether it is active or not.
void demandAttention(QWidget &window, bool on);

}  // namespace pendrel
