#pragma once
// The look the About window and the splash share: blue texts on a yellow window, in a narrow face.

#include <QColor>

class QFont;
class QWidget;

namespace pendrel {

inline const QColor InfoWindowColor(255, 255, 0);  // yellow
inline const QColor InfoTextColor(0, 0, 255);      // blue

// The application's font in the first of the narrow faces the machine has, so that the texts fit
// their fixed labels. DejaVu Sans, which the package depends on, comes last and is wider: there
// a text that would not fit is shown smaller (fitLabelText).
QFont infoFont();

// Fills `window`'s background with InfoWindowColor.
void fillInfoBackground(QWidget &window);

// Shows `label`'s text (a label's or a LabelButton's) in `color`.
void setTextColor(QWidget *label, const QColor &color);

}  // namespace pendrel
