#pragma once
// The program's dialogs offer a close button only. Qt asks for that through the Motif hints, which
// most window managers follow; openbox keeps its minimise button on every dialog regardless and
// leaves it out only for a window of the toolbar type.

class QWidget;

namespace pendrel {

// Before `window` (created, not yet shown) is mapped: under openbox, marks it so that its frame
// has no minimise or maximise button. Elsewhere, or on another platform, does nothing.
void offerCloseButtonOnly(QWidget &window);

}  // namespace pendrel
