#pragma once
// Texts on labels of a fixed size, whatever fonts the machine has: where a text does not fit its
// label whole in the designed font (a machine without the narrow faces the design asks for), it
// is shown a little smaller rather than cut off.

class QFont;
class QLabel;
class QString;

namespace pendrel {

class LabelButton;

// Sets `label`'s font to `font` or, where the label's text (wrapped where the label wraps) would
// not fit inside the label in it, to the largest smaller size at which it does, down to 6 pixels.
void fitLabelText(QLabel &label, const QFont &font);
// The same for a button that looks like a label (its text does not wrap).
void fitLabelText(LabelButton &button, const QFont &font);

// `text` as a label `width` pixels wide with room for `lines` lines shows it in `font`: as it is
// where it takes no more lines, else its first lines with the last one cut short by an ellipsis.
QString textInLines(const QString &text, const QFont &font, int width, int lines);

}  // namespace pendrel
