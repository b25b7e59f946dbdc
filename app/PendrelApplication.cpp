/*
 * Sends event delivery and the locale reload through guarded, then leaves the events to Qt's own
 * handling.
 */
#include "app/PendrelApplication.h"

#include "app/ErrorReport.h"
#include "platform/LocaleData.h"

#include <QEvent>

namespace pendrel {

PendrelApplication::PendrelApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool PendrelApplication::notify(QObject *receiver, QEvent *event) {
  // Stays false when delivery is cut short by an exception.
  bool handled = false;
  guarded([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

bool PendrelApplication::event(QEvent *event) {
  // The reload precedes the base class's handling.
  if (event->type() == QEvent::LocaleChange)
    guarded([] { loadSystemLocaleFormat(); });
  return QApplication::event(event);
}

}  // namespace pendrel
