#include "ui/platform/WindowShape.h"

#include "ui/platform/X11Window.h"

#include <QWidget>
#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <vector>

namespace pendrel {

namespace {

// The X server's connection where it has the SHAPE extension, else null.
xcb_connection_t *shapeConnection() {
  xcb_connection_t *connection = x11Connection();
  if (!connection)
    return nullptr;
  const xcb_query_extension_reply_t *shape = xcb_get_extension_data(connection, &xcb_shape_id);
  return shape && shape->present ? connection : nullptr;
}

}  // namespace

bool devicePixelShapeSupported() { return shapeConnection() != nullptr; }

bool setDevicePixelShape(QWidget *window, const QRegion &devicePixels) {
  // The native window's id as the platform has it now: Qt's xcb layer can make the X window anew
  // (a change of stay-on-top, at the next showing) while the widget still holds the old id.
  QWindow *handle = window ? window->windowHandle() : nullptr;
  if (!handle || !handle->handle())
    return false;
  xcb_connection_t *connection = shapeConnection();
  if (!connection)
    return false;
  std::vector<xcb_rectangle_t> rectangles;
  rectangles.reserve(static_cast<size_t>(devicePixels.rectCount()));
  for (const QRect &r : devicePixels)
    rectangles.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()),
                          static_cast<uint16_t>(r.width()), static_cast<uint16_t>(r.height())});
  const auto window_id = static_cast<xcb_window_t>(handle->winId());
  // An empty list is an empty shape, as an empty region is: nothing of the window shows.
  xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                       window_id, 0, 0, static_cast<uint32_t>(rectangles.size()), rectangles.data());
  xcb_flush(connection);
  return true;
}

}  // namespace pendrel
