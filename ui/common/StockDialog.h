#pragma once
// Qt's own dialogs (font, colour, picture and sound files) as the program's own: no minimise or
// maximise button, back at once when minimised anyway (under openbox a minimised dialog takes the
// clock with it), and in the middle of the clock's screen where asked.

class QDialog;
class QWidget;

namespace pendrel {

enum class DialogPlace { QtDefault, CentredOnClockScreen };

// Call before the dialog is shown; `clock` is the window the dialog belongs to (none: the primary
// screen is the clock's).
void likeOwnDialog(QDialog &dialog, const QWidget *clock, DialogPlace place);

}  // namespace pendrel
