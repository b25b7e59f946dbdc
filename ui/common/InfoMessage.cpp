/*
 * Builds a message box on the stack and runs it modally, blocking the caller.
 */
#include "ui/common/InfoMessage.h"

#include "ui/common/StayUnminimised.h"

#include <QMessageBox>

namespace pendrel {

void showInfoMessage(QWidget *parent, const QString &objectName, const QString &text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Pendrel"), text, QMessageBox::Ok, parent);
  box.setObjectName(objectName);
  // Must precede exec(), so that the filter sees the box's first Show event.
  stayUnminimised(box);
  box.exec();
}

}  // namespace pendrel
