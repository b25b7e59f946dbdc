#pragma once
// Whether the program may place its windows itself. Under Wayland the compositor places every
// window: a client can neither move a window nor learn where it is, and only a move the compositor
// runs (QWindow::startSystemMove) can drag it. Under X11 the program places them.

namespace pendrel {

bool windowSystemPlacesWindows();

}  // namespace pendrel
