#pragma once
// Whether the X server the clock is to run on answers, asked before Qt starts: where DISPLAY names
// a server that is not there (a terminal's stale DISPLAY, an ssh forwarding that has gone), Qt's
// X11 platform aborts with a core dump and a misleading hint.

#include <string>

struct xcb_connection_t;

namespace pendrel {

// A connection to the clock's X server, opened before Qt starts and held until Qt has its own.
//
// An X server resets whenever its last client leaves (unless told not to), and a connection that
// arrives during the reset is dropped. The clock is often the only client of a plain X server:
// the previous clock may just have ended, and a connection that only asked and left would itself
// empty the server a moment before Qt connects. Qt aborts when its connection is dropped, so this
// one waits out a reset and stays open until Qt is connected.
class X11DisplayHold {
public:
  // Connects when the clock is to run on X11 (QT_QPA_PLATFORM is xcb); otherwise holds nothing.
  X11DisplayHold();
  ~X11DisplayHold();
  X11DisplayHold(const X11DisplayHold &) = delete;
  X11DisplayHold &operator=(const X11DisplayHold &) = delete;

  // A line naming the display and what went wrong when it cannot be reached; otherwise "".
  const std::string &problem() const { return problem_; }

  // Closes the connection, once Qt holds its own.
  void release();

private:
  xcb_connection_t *connection_ = nullptr;
  std::string problem_;
};

}  // namespace pendrel
