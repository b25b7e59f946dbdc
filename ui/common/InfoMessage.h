#pragma once
// The program's plain message box: "Pendrel" in its title bar, a text and OK.

class QString;
class QWidget;

namespace pendrel {

// Shows `text` and waits until it is confirmed. The box is named `objectName` (tests find it by
// that) and, like the program's dialogs, offers no minimise button and comes back if minimised.
void showInfoMessage(QWidget *parent, const QString &objectName, const QString &text);

}  // namespace pendrel
