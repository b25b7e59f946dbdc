#pragma once
// The application object: the last-resort net for exceptions, and Qt's own settings files turned off.

#include <QApplication>

namespace pendrel {

class PendrelApplication : public QApplication {
  Q_OBJECT
public:
  PendrelApplication(int &argc, char **argv);

  // Our handlers catch their own errors; this only catches what slips past them.
  bool notify(QObject *receiver, QEvent *event) override;
};

}  // namespace pendrel
