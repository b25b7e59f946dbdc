/*
 * Borrows Qt's own X connection and finds a widget's native window and root through it; callers
 * test for a null connection first.
 */
#include "ui/platform/X11Window.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <cstring>

namespace pendrel {

xcb_connection_t *x11Connection() {
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

X11Window x11WindowOf(QWidget &widget) {
  xcb_connection_t *connection = x11Connection();
  QWindow *handle = widget.windowHandle();
  // Tested before winId(), which would otherwise create the native window.
  if (!connection || !handle || !handle->handle())
    return {};
  // The first screen's root, whichever screen the window is on.
  const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (!screen)
    return {};
  return {connection, screen->root, static_cast<xcb_window_t>(handle->winId())};
}

xcb_atom_t x11Atom(xcb_connection_t *connection, const char *name) {
  // Waits for a round trip to the server; the 0 has a missing atom created.
  const X11Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace pendrel
