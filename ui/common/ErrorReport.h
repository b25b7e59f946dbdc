#pragma once
// The one report of an error raised in an event handler: a message box titled "Pendrel" with
// OK (go back to the event loop) and Cancel (end the process at once, nothing saved).

#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace pendrel {

// The error box never outgrows the screen: longer messages show at most MaxErrorLines lines of at
// most MaxErrorLineLength characters, cut in the middle; the whole message stays in the box's
// details.
constexpr int MaxErrorLines = 20;
constexpr int MaxErrorLineLength = 160;
QString boundedErrorMessage(const QString &message);

// The message box text for an error message: a full stop added when it has none, then the two
// instructions.
QString errorReportText(const QString &message);

// Shows the report: from the event loop once the handler that met the error has returned (at once
// before the loop runs). While one report is waiting or open, further errors are written to
// standard error only, so an error repeated every second cannot stack boxes.
void reportError(const QString &message);

// Replaces what reportError does (tests); an empty function brings back the message box.
void setErrorReportHandler(std::function<void(const QString &)> handler);

// Reports an exception caught at the edge of one of our handlers.
void reportException(std::exception_ptr error);

// Runs `body`, reporting any exception it raises. Every event handler of the program goes through
// this, so that no exception unwinds through Qt's frames.
template <class Body>
void guarded(Body &&body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
    reportException(std::current_exception());
  }
}

}  // namespace pendrel
