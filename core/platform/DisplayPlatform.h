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

// Qt hands window pictures to the X server through shared memory (MIT-SHM) unless told not to,
// and then waits for the server at every paint before it reuses that memory: two more wake-ups a
// second for a clock that paints once a second. For windows this small the plain transfer costs
// less and waits for nothing. Switched off here, before Qt connects to the display, unless the
// user set QT_XCB_NO_MITSHM either way. Returns whether the variable was set here.
bool preferPlainImageTransfer();

// Once the application object exists (Qt has read the switch), the variable is taken back when
// it was set here, so programs the clock starts (a browser) do not inherit it.
void takeBackImageTransferSwitch(bool setHere);

}  // namespace pendrel
