#include "common/AccessibleInterface.h"

#include <QAccessible>

namespace pendrel {

void dropEarlyAccessibleInterface(QObject &object) {
  // Querying makes one if Qt has none yet; either way the one kept now goes.
  if (QAccessibleInterface *kept = QAccessible::queryAccessibleInterface(&object))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(kept));
}

}  // namespace pendrel
