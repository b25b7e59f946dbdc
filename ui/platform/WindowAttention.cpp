#include "ui/platform/WindowAttention.h"

#include "ui/platform/X11Window.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace pendrel {

namespace {

// A request to the window manager about a mapped window (EWMH: a client message to the root).
void askWindowManager(const X11Window &t, const char *message, const std::array<uint32_t, 5> &data) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = t.window;
  event.type = x11Atom(t.connection, message);
  std::memcpy(event.data.data32, data.data(), sizeof event.data.data32);
  xcb_send_event(t.connection, 0, t.root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char *>(&event));
}

constexpr uint32_t AllWorkspaces = 0xFFFFFFFF;
constexpr uint32_t UrgencyHint = 1u << 8;  // XUrgencyHint in WM_HINTS' flags
constexpr uint32_t StateRemove = 0, StateAdd = 1, SourceApplication = 1;

}  // namespace

void showOnEveryWorkspace(QWidget &window) {
  const X11Window t = x11WindowOf(window);
  if (!t.connection)
    return;
  // The property for a window manager that reads it at the mapping, the request for one that
  // has mapped the window already.
  xcb_change_property(t.connection, XCB_PROP_MODE_REPLACE, t.window, x11Atom(t.connection, "_NET_WM_DESKTOP"),
                      XCB_ATOM_CARDINAL, 32, 1, &AllWorkspaces);
  askWindowManager(t, "_NET_WM_DESKTOP", {AllWorkspaces, SourceApplication, 0, 0, 0});
  xcb_flush(t.connection);
}

void demandAttention(QWidget &window, bool on) {
  const X11Window t = x11WindowOf(window);
  if (!t.connection)
    return;
  // WM_HINTS: nine 32-bit fields, the first the flags; Qt writes the others, which stay.
  const xcb_atom_t hints = XCB_ATOM_WM_HINTS;
  const X11Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      t.connection, xcb_get_property(t.connection, 0, t.window, hints, hints, 0, 9), nullptr));
  std::array<uint32_t, 9> fields{};
  if (reply && reply->format == 32) {
    const int count = std::min(xcb_get_property_value_length(reply.get()) / 4, 9);
    std::memcpy(fields.data(), xcb_get_property_value(reply.get()), static_cast<std::size_t>(count) * 4);
  }
  fields[0] = on ? fields[0] | UrgencyHint : fields[0] & ~UrgencyHint;
  xcb_change_property(t.connection, XCB_PROP_MODE_REPLACE, t.window, hints, hints, 32, 9, fields.data());
  askWindowManager(t, "_NET_WM_STATE",
                   {on ? StateAdd : StateRemove, x11Atom(t.connection, "_NET_WM_STATE_DEMANDS_ATTENTION"), 0,
                    SourceApplication, 0});
  xcb_flush(t.connection);
}

}  // namespace pendrel
