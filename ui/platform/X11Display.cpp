#include "ui/platform/X11Display.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <future>
#include <string>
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
// there at all, or that takes the connection and never answers, is reported after this long.
constexpr auto ResetAllowance = std::chrono::seconds(2);
constexpr auto RetryPause = std::chrono::milliseconds(25);

std::string problemLine(const char *what) {
  return "pendrel: cannot open the X display \"" + qEnvironmentVariable("DISPLAY").toStdString() + "\" (" +
         what + "). Start the clock in a desktop session, or check DISPLAY.";
}

// Connects, waiting out a reset until `giveUp`. Runs on a thread of its own: xcb_connect waits
// for the server's answer without a limit.
struct Attempt {
  xcb_connection_t *connection = nullptr;
  int error = 0;
};
Attempt connectUntil(std::chrono::steady_clock::time_point giveUp) {
  for (;;) {
    // With a screen number to fill, libxcb also checks that the screen exists, as Qt's own
    // connection does (which aborts when it does not).
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screen);
    const int error = xcb_connection_has_error(connection);
    if (error == 0)
      return {connection, 0};
    xcb_disconnect(connection);
    // Only a dropped or refused connection may be a reset; a bad name or screen stays bad.
    if (error != XCB_CONN_ERROR || std::chrono::steady_clock::now() >= giveUp)
      return {nullptr, error};
    std::this_thread::sleep_for(RetryPause);
  }
}

}  // namespace

X11DisplayHold::X11DisplayHold() {
  if (!qgetenv("QT_QPA_PLATFORM").startsWith("xcb"))
    return;
  const auto giveUp = std::chrono::steady_clock::now() + ResetAllowance;
  std::packaged_task<Attempt()> task([giveUp] { return connectUntil(giveUp); });
  std::future<Attempt> attempt = task.get_future();
  std::thread worker(std::move(task));
  // A little slack for the last attempt, which may have begun just before the limit.
  if (attempt.wait_until(giveUp + std::chrono::milliseconds(100)) != std::future_status::ready) {
    // Still waiting for the server: the program ends without it, and with it that thread.
    worker.detach();
    problem_ = problemLine("the X server takes the connection but does not answer");
    return;
  }
  worker.join();
  const Attempt result = attempt.get();
  connection_ = result.connection;
  if (!connection_)
    problem_ = problemLine(reason(result.error));
}

X11DisplayHold::~X11DisplayHold() { release(); }

void X11DisplayHold::release() {
  if (connection_)
    xcb_disconnect(connection_);
  connection_ = nullptr;
}

}  // namespace pendrel
