#include "program/SessionEnd.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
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

// The last resort once the end was asked for: a modal window that does not give up its event loop
// must not keep the session from ending.
extern "C" void onEndTimeout(int) { ::_exit(0); }

}  // namespace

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
  if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager &) { emit saveRequested(); }, Qt::DirectConnection);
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
