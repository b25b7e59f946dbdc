#include "app/program/PendrelApplication.h"

#include "ui/common/ErrorReport.h"

#include <QEvent>
#include <QSettings>

namespace pendrel {

PendrelApplication::PendrelApplication(int &argc, char **argv) : QApplication(argc, argv) {
  // Qt keeps state of its own dialogs (the colour dialog's custom colours) in QSettings files of
  // its own. The clock's only settings file is its own: those files go nowhere.
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
      QSettings::setPath(format, scope, QStringLiteral("/dev/null"));
}

bool PendrelApplication::notify(QObject *receiver, QEvent *event) {
  bool handled = false;
  guarded([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace pendrel
