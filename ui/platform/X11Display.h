#pragma once
// Whether the X server the clock is to run on answers, asked before Qt starts: where DISPLAY names
// a server that is not there (a terminal's stale DISPLAY, an ssh forwarding that has gone), Qt's
// X11 platform aborts with a core dump and a misleading hint.

#include <string>

namespace pendrel {

// When the clock is to run on X11 (QT_QPA_PLATFORM is xcb) and the display cannot be reached, a
// line naming the display and what went wrong; otherwise "".
std::string unreachableX11DisplayMessage();

}  // namespace pendrel
