#pragma once
// The program's dialogs and the alarm window offer no minimise button, but some window managers
// let the user minimise any window anyway (a key, a menu of the frame). A minimised modal window
// would leave a clock that takes no click and no way back to the window: it comes back at once
// instead.

class QWidget;

namespace pendrel {

// From now on `window` is shown without a minimise or maximise button where the window manager
// can be asked for that, and shown again, raised and activated, whenever it is minimised.
void stayUnminimised(QWidget &window);

}  // namespace pendrel
