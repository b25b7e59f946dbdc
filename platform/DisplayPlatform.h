#pragma once
// Which window system the clock runs on, decided before Qt starts.

#include <string>

namespace pendrel {

// Where the session offers X11 (DISPLAY set), the clock runs on it, XWayland on a Wayland desktop
// included: only there can it stay on top, be translucent, keep its place and be shaped. A
// platform the user chose with QT_QPA_PLATFORM is kept.
void preferX11WhereOffered();

// A line saying what is missing and how to run the clock when no display can be reached for the
// chosen platform, or "" when there is one. Qt itself aborts in that case.
std::string missingDisplayMessage();

}  // namespace pendrel
