#include "platform/X11Display.h"

#include <QByteArray>
#include <QString>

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

}  // namespace

std::string unreachableX11DisplayMessage() {
  if (!qgetenv("QT_QPA_PLATFORM").startsWith("xcb"))
    return {};
  xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
  const int error = xcb_connection_has_error(connection);
  xcb_disconnect(connection);
  if (error == 0)
    return {};
  return "pendrel: cannot open the X display \"" + qEnvironmentVariable("DISPLAY").toStdString() +
         "\" (" + reason(error) + "). Start the clock in a desktop session, or check DISPLAY.";
}

}  // namespace pendrel
