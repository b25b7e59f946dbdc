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
  // Holds SIGTERM, SIGHUP and SIGINT back until the handlers are installed: called first thing in
  // main, so that a session that ends while the clock is still starting does not kill it. The
  // threads started meanwhile keep them blocked, so they reach the user-interface thread.
  static void holdTerminationSignals();

  // Installs the signal handlers, then lets the held signals in; one instance per program.
  explicit SessionEnd(QObject *parent = nullptr);
  ~SessionEnd() override;

  // True once a termination signal has arrived.
  bool ended() const { return ended_; }

  // The save at the end has finished, well or not: the last resort then ends with the code
  // that says which.
  static void saveFinished(bool saved);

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
