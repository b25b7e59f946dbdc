#include "ui/platform/DialogButtons.h"

#include "ui/platform/X11Window.h"

#include <cstring>

namespace pendrel {

namespace {

// The window the window manager names itself on (_NET_SUPPORTING_WM_CHECK), or none.
xcb_window_t supportingWindow(xcb_connection_t *connection, xcb_window_t root) {
  const X11Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, root, x11Atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW,
                       0, 1),
      nullptr));
  if (!reply || xcb_get_property_value_length(reply.get()) != sizeof(xcb_window_t))
    return XCB_WINDOW_NONE;
  return *static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
}

bool runsUnderOpenbox(xcb_connection_t *connection, xcb_window_t root) {
  const xcb_window_t wm = supportingWindow(connection, root);
  if (wm == XCB_WINDOW_NONE)
    return false;
  const X11Reply<xcb_get_property_reply_t> name(
      xcb_get_property_reply(connection,
                             xcb_get_property(connection, 0, wm, x11Atom(connection, "_NET_WM_NAME"),
                                              XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
                             nullptr));
  if (!name)
    return false;
  const auto *text = static_cast<const char *>(xcb_get_property_value(name.get()));
  const int length = xcb_get_property_value_length(name.get());
  return length == 7 && std::memcmp(text, "Openbox", 7) == 0;
}

}  // namespace

void offerCloseButtonOnly(QWidget &window) {
  const X11Window x11 = x11WindowOf(window);
  xcb_connection_t *connection = x11.connection;
  if (!connection || !runsUnderOpenbox(connection, x11.root))
    return;
  // Still a transient, modal window of the clock's: openbox stacks, focuses and centres it as
  // before; the type only takes the two buttons away.
  const xcb_atom_t toolbar = x11Atom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR");
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, x11.window,
                      x11Atom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &toolbar);
  xcb_flush(connection);
}

}  // namespace pendrel
