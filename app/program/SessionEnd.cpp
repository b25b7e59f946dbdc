#include "app/program/SessionEnd.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pendrel {

namespace {

// The self-pipe: the signal handler only writes the signal's number; everything else happens when
// the event loop reads it.
int signalPipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int signal) {
  const int saved = errno;
  const char byte = static_cast<char>(signal);
  (void)!::write(signalPipe[1], &byte, 1);
  errno = saved;
}

// How the save at the end went, for the last resort: not finished, saved, not saved.
volatile std::sig_atomic_t endSave = 0;
enum : int { SaveRunning = 0, SaveDone = 1, SaveFailed = 2 };

// The last resort once the end was asked for: a modal window that does not give up its event loop
// (or a save that does not finish) must not keep the session from ending.
extern "C" void onEndTimeout(int) {
  if (endSave == SaveDone)
    ::_exit(0);
  if (endSave == SaveRunning) {
    constexpr char message[] = "pendrel: settings not saved: the save did not finish within 5 seconds\n";
    (void)!::write(STDERR_FILENO, message, sizeof message - 1);
  }
  ::_exit(1);
}

sigset_t terminationSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGTERM, SIGHUP, SIGINT})
    sigaddset(&set, signal);
  return set;
}

}  // namespace

void SessionEnd::holdTerminationSignals() {
  const sigset_t held = terminationSignals();
  ::pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

void SessionEnd::saveFinished(bool saved) { endSave = saved ? SaveDone : SaveFailed; }

SessionEnd::SessionEnd(QObject *parent) : QObject(parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) == 0) {
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SessionEnd::readSignal);
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
      ::sigaction(signal, &action, nullptr);
  }
  // A signal that came while the clock was starting is delivered now, to the handler.
  const sigset_t held = terminationSignals();
  ::pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
  if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
    connect(
        app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { emit saveRequested(); },
        Qt::DirectConnection);
  }
}

SessionEnd::~SessionEnd() {
  for (int signal : {SIGTERM, SIGHUP, SIGINT})
    ::signal(signal, SIG_DFL);
}

void SessionEnd::readSignal() {
  char byte = 0;
  if (::read(signalPipe[0], &byte, 1) != 1 || ended_)
    return;
  ended_ = true;
  ::signal(SIGALRM, onEndTimeout);
  ::alarm(5);
  emit endRequested();
}

}  // namespace pendrel
