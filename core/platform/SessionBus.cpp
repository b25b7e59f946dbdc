#include "core/platform/SessionBus.h"

#include "core/platform/ProgramEnvironment.h"

#include <QByteArray>
#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

namespace pendrel {

bool sessionBusOffered() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
    return true;
  // libdbus's own rule: the runtime folder's "bus" socket, when it belongs to this user.
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (runtime.isEmpty())
    return false;
  struct stat info {};
  const QByteArray socket = runtime + "/bus";
  return ::stat(socket.constData(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::getuid();
}

bool preventSessionBusAutoLaunch() {
  if (sessionBusOffered())
    return false;
  setOwnVariable("DBUS_SESSION_BUS_ADDRESS", NoSessionBusAddress);
  return true;
}

}  // namespace pendrel
