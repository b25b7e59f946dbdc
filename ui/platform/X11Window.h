#pragma once
// The X11 side of a top-level widget, for the few window manager requests Qt has no call for.

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

class QWidget;

namespace pendrel {

// A reply of libxcb, freed with it.
struct FreeX11Reply {
  void operator()(void *reply) const { std::free(reply); }
};
template <typename Reply>
using X11Reply = std::unique_ptr<Reply, FreeX11Reply>;

struct X11Window {
  xcb_connection_t *connection = nullptr;  // null: not on X11, or no native window yet
  xcb_window_t root = XCB_WINDOW_NONE;
  xcb_window_t window = XCB_WINDOW_NONE;
};

// The program's connection to the X server; null when it does not run on X11.
xcb_connection_t *x11Connection();

// `widget`'s native window on X11, once it has one.
X11Window x11WindowOf(QWidget &widget);

// The atom of `name`; XCB_ATOM_NONE when the server gives none.
xcb_atom_t x11Atom(xcb_connection_t *connection, const char *name);

}  // namespace pendrel
