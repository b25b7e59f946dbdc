#include "ui/common/AccessibleInterface.h"

#include <QList>

namespace pendrel {

void installAccessibleFactory(QAccessible::InterfaceFactory factory) {
  // Only the user-interface thread builds windows: no lock needed.
  static QList<QAccessible::InterfaceFactory> installed;
  if (installed.contains(factory))
    return;
  installed.append(factory);
  QAccessible::installFactory(factory);
}

void dropEarlyAccessibleInterface(QObject &object) {
  // Querying makes one if Qt has none yet; either way the one kept now goes.
  if (QAccessibleInterface *kept = QAccessible::queryAccessibleInterface(&object))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(kept));
}

}  // namespace pendrel
