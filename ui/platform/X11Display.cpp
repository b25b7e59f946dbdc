#include "platform/X11Display.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <thread>

#include <xcb/xcb.h>

namespace pendrel {

namespace {

const char *reason(int error) {
  switch (error) {
  case XCB_CONN_CLOSED_PARSE_ERR:
    return "not a display name";
  case XCB_CONN_CLOSED_INVALID_SCREEN:
    return "no such screen";
  case XCB_CONN_CLOSED_EXT_NOTSUPPORTED:
  case XCB_CONN_CLOSED_REQ_LEN_EXCEED:
  case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
    return "the connection was refused";
  default:
    return "no X server answers there, or it does not let this user in";
  }
}

// A reset takes a few milliseconds; a loaded machine may stretch that. A display that is not
// there at all is reported after this long.
constexpr auto ResetAllowance = std::chrono::seconds(2);
constexpr auto RetryPause = std::chrono::milliseconds(25);

}  // namespace

X11DisplayHold::X11DisplayHold() {
  if (!qgetenv("QT_QPA_PLATFORM").startsWith("xcb"))
    return;
  const auto giveUp = std::chrono::steady_clock::now() + ResetAllowance;
  for (;;) {
    connection_ = xcb_connect(nullptr, nullptr);
    const int error = xcb_connection_has_error(connection_);
    if (error == 0)
      return;
    xcb_disconnect(connection_);
    connection_ = nullptr;
    // Only a dropped or refused connection may be a reset; a bad name or screen stays bad.
    if (error != XCB_CONN_ERROR || std::chrono::steady_clock::now() >= giveUp) {
      problem_ = "pendrel: cannot open the X display \"" +
                 qEnvironmentVariable("DISPLAY").toStdString() + "\" (" + reason(error) +
                 "). Start the clock in a desktop session, or check DISPLAY.";
      return;
    }
    std::this_thread::sleep_for(RetryPause);
  }
}

X11DisplayHold::~X11DisplayHold() { release(); }

void X11DisplayHold::release() {
  if (connection_)
    xcb_disconnect(connection_);
  connection_ = nullptr;
}

}  // namespace pendrel
