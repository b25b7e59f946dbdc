#include "platform/DialogButtons.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace pendrel {

namespace {

struct FreeReply {
  void operator()(void *reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_atom_t atom(xcb_connection_t *connection, const char *name) {
  const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The window the window manager names itself on (_NET_SUPPORTING_WM_CHECK), or none.
xcb_window_t supportingWindow(xcb_connection_t *connection, xcb_window_t root) {
  const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, root, atom(connection, "_NET_SUPPORTING_WM_CHECK"),
                       XCB_ATOM_WINDOW, 0, 1),
      nullptr));
  if (!reply || xcb_get_property_value_length(reply.get()) != sizeof(xcb_window_t))
    return XCB_WINDOW_NONE;
  return *static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
}

bool runsUnderOpenbox(xcb_connection_t *connection, xcb_window_t root) {
  const xcb_window_t wm = supportingWindow(connection, root);
  if (wm == XCB_WINDOW_NONE)
    return false;
  const ReplyPtr<xcb_get_property_reply_t> name(xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, wm, atom(connection, "_NET_WM_NAME"), XCB_GET_PROPERTY_TYPE_ANY,
                       0, 64),
      nullptr));
  if (!name)
    return false;
  const auto *text = static_cast<const char *>(xcb_get_property_value(name.get()));
  const int length = xcb_get_property_value_length(name.get());
  return length == 7 && std::memcmp(text, "Openbox", 7) == 0;
}

}  // namespace

void offerCloseButtonOnly(QWidget &window) {
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  QWindow *handle = window.windowHandle();
  if (!x11 || !x11->connection() || !handle || !handle->handle())
    return;
  xcb_connection_t *connection = x11->connection();
  const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (!screen || !runsUnderOpenbox(connection, screen->root))
    return;
  // Still a transient, modal window of the clock's: openbox stacks, focuses and centres it as
  // before; the type only takes the two buttons away.
  const xcb_atom_t toolbar = atom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR");
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(handle->winId()),
                      atom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &toolbar);
  xcb_flush(connection);
}

}  // namespace pendrel
