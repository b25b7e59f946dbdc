/*
 * Recognises Wayland by the start of Qt's platform name, so "wayland-egl" counts too.
 */
#include "ui/platform/WindowPlacement.h"

#include <QGuiApplication>

namespace pendrel {

bool windowSystemPlacesWindows() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace pendrel
