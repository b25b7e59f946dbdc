/*
 * Turns messages and caught exceptions into one report at a time, shown by the installed handler
 * or else by a message box. reportException unpacks an exception and passes its text to
 * reportError, which picks the way to show it.
 */
#include "app/ErrorReport.h"

#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace pendrel {

namespace {
std::function<void(const QString &)> &reportHandler() {
  static std::function<void(const QString &)> handler;
  return handler;
}

// A message box runs a nested event loop, in which further errors can occur. While this is set
// they go to standard error instead of stacking up boxes.
bool reportOpen = false;

void showReportBox(const QString &message) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Pendrel"), errorReportText(message),
                  QMessageBox::Ok | QMessageBox::Cancel);
  box.setObjectName(QStringLiteral("errorReport"));
  box.setDefaultButton(QMessageBox::Ok);
  // Escape counts as Cancel here, since Qt takes that button for the escape key.
  if (box.exec() == QMessageBox::Cancel) {
    // End at once: no close handler runs, so the configuration is not saved.
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
  }
}
}  // namespace

QString errorReportText(const QString &message) {
  QString text = message;
  if (!text.endsWith(QLatin1Char('.')))
    text += QLatin1Char('.');
  return text + QStringLiteral("\n\nPress OK to ignore and risk data corruption.\n"
                               "Press Cancel to kill the program.");
}

void reportError(const QString &message) {
  if (reportOpen) {
    std::fprintf(stderr, "pendrel: %s (not shown: an error report is open)\n",
                 message.toLocal8Bit().constData());
    return;
  }
  reportOpen = true;
  // Clears the flag on a throwing handler too; otherwise later reports would never be shown.
  struct Reset {
    ~Reset() { reportOpen = false; }
  } reset;
  if (reportHandler())
    reportHandler()(message);
  else
    showReportBox(message);
}

// An empty function brings the message box back.
void setErrorReportHandler(std::function<void(const QString &)> handler) {
  reportHandler() = std::move(handler);
}

void reportException(std::exception_ptr error) {
  // The report itself must not throw out of here: this runs at the edge of Qt's frames.
  try {
    // Two levels are needed: a catch clause does not catch what its sibling throws, so an
    // exception out of reportError reaches the outer one.
    try {
      std::rethrow_exception(error);
    } catch (const std::exception &e) {
      reportError(QString::fromUtf8(e.what()));
    } catch (...) {
      reportError(QStringLiteral("Unknown error"));
    }
  } catch (...) {
    std::fputs("pendrel: the error report failed\n", stderr);
  }
}

}  // namespace pendrel
