#pragma once
// The program's dialogs and the alarm window offer no minimise button, but some window managers
// (openbox among them) let the user minimise any window. A minimised modal window would leave a
// clock that takes no click and no way back to the window: it comes back at once instead.

class QWidget;

namespace pendrel {

// From now on `window` is shown again, raised and activated, whenever it is minimised.
void stayUnminimised(QWidget &window);

}  // namespace pendrel
