/*
 * Steers Qt through environment variables and judges from them alone whether a display is missing,
 * without connecting to one. The platform has to be chosen before missingDisplayMessage runs,
 * which goes by the QT_QPA_PLATFORM it finds then. The last two functions form a pair: the second
 * takes the bool the first returned.
 */
#include "core/platform/DisplayPlatform.h"

#include "core/platform/ProgramEnvironment.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace pendrel {

void preferX11WhereOffered() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
    setOwnVariable("QT_QPA_PLATFORM", "xcb");
}

std::string missingDisplayMessage() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM").split(':').value(0).trimmed();
  const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
  const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  bool missing = false;
  if (platform.isEmpty())
    missing = !x11 && !wayland;
  else if (platform == "xcb")
    missing = !x11;
  else if (platform.startsWith("wayland"))
    missing = !wayland;
  // Other platforms, such as offscreen, count as needing no display.
  if (!missing)
    return {};
  return "pendrel: no display to show the clock on (" +
         std::string(platform == "xcb"                ? "DISPLAY is not set"
                     : platform.startsWith("wayland") ? "WAYLAND_DISPLAY is not set"
                                                      : "neither DISPLAY nor WAYLAND_DISPLAY is set") +
         "). Start it in a desktop session, or in a virtual X server: xvfb-run -a pendrel";
}

bool preferPlainImageTransfer() {
  // Tests for set, not for non-empty, so even an empty value from the user is kept.
  if (qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
    return false;
  qputenv("QT_XCB_NO_MITSHM", "1");
  return true;
}

void takeBackImageTransferSwitch(bool setHere) {
  if (setHere)
    qunsetenv("QT_XCB_NO_MITSHM");
}

}  // namespace pendrel
