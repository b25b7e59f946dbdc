#pragma once
// Texts on labels of a fixed size, whatever fonts the machine has: where a text does not fit its
// label whole in the designed font (a machine without the narrow faces the design asks for), it
// is shown a little smaller rather than cut off.

class QFont;
class QLabel;

namespace pendrel {

// Sets `label`'s font to `font` or, where the label's text (wrapped where the label wraps) would
// not fit inside the label in it, to the largest smaller size at which it does, down to 6 pixels.
void fitLabelText(QLabel &label, const QFont &font);

}  // namespace pendrel
