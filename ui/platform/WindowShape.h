#pragma once
// The shape of a top-level window in the screen's own pixels. QWidget::setMask takes logical
// pixels and the platform scales them, so on a 2x screen a round window's edge steps two pixels at
// a time; on X11 the shape can be set pixel by pixel instead.

#include <QRegion>

class QWidget;

namespace pendrel {

// Sets the shape of `window` (created, top-level) to `devicePixels`, in the window's device
// pixels. Returns false, changing nothing, where that is not possible: a platform other than X11,
// an X server without the SHAPE extension, or a window not created yet. The window's own mask
// (QWidget::mask) is left as it is: painting is still clipped to it, so it must cover the shape.
bool setDevicePixelShape(QWidget *window, const QRegion &devicePixels);

// Whether setDevicePixelShape can work in this program: X11 with the SHAPE extension.
bool devicePixelShapeSupported();

}  // namespace pendrel
