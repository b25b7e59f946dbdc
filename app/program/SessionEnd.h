#pragma once
// The end of the desktop session: a desktop clock is rarely closed by hand, it ends with the
// session. SIGTERM, SIGHUP and SIGINT (the session, the terminal or the X server going away) and the
// session manager's request to save are turned into ordinary events here, so that the clock can
// save its settings on the user-interface thread and end normally.

#include <QObject>

class QSocketNotifier;

namespace pendrel {

class SessionEnd : public QObject {
  Q_OBJECT
public:
  // Installs the signal handlers; one instance per program.
  explicit SessionEnd(QObject *parent = nullptr);
  ~SessionEnd() override;

  // True once a termination signal has arrived.
  bool ended() const { return ended_; }

signals:
  // A termination signal arrived: save, then end with exit code 0.
  void endRequested();
  // The session manager asks the program to save its data (the session may end next).
  void saveRequested();

private:
  void readSignal();

  QSocketNotifier *notifier_ = nullptr;
  bool ended_ = false;
};

}  // namespace pendrel
