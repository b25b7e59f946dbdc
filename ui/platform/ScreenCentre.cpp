#include "ui/platform/ScreenCentre.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace pendrel {

void centreOnScreen(QWidget &window, const QScreen *screen) {
  if (screen == nullptr)
    screen = QGuiApplication::primaryScreen();
  if (screen == nullptr)
    return;
  // The client area is placed, not the frame: Qt asks the window manager to keep it where it is
  // put (static gravity), so it sits in the middle at the first opening as at every later one,
  // before the frame's size is known and without a window manager alike.
  const QRect area = screen->geometry();
  const QSize size = window.size();
  window.setGeometry(QRect(
      QPoint(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2),
      size));
}

}  // namespace pendrel
