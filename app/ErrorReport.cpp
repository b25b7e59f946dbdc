#include "app/ErrorReport.h"

#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace pendrel {

namespace {
std::function<void(const QString &)> &Handler() {
  static std::function<void(const QString &)> handler;
  return handler;
}

bool reportOpen = false;

void ShowReportBox(const QString &message) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Pendrel"), ErrorReportText(message),
                  QMessageBox::Ok | QMessageBox::Cancel);
  box.setObjectName(QStringLiteral("ErrorReport"));
  box.setDefaultButton(QMessageBox::Ok);
  if (box.exec() == QMessageBox::Cancel) {
    // End at once: no close handler runs, so the configuration is not saved.
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
  }
}
}  // namespace

QString ErrorReportText(const QString &message) {
  QString text = message;
  if (!text.endsWith(QLatin1Char('.')))
    text += QLatin1Char('.');
  return text + QStringLiteral("\n\nPress OK to ignore and risk data corruption.\n"
                               "Press Cancel to kill the program.");
}

void ReportError(const QString &message) {
  if (reportOpen) {
    std::fprintf(stderr, "pendrel: %s (not shown: an error report is open)\n",
                 message.toLocal8Bit().constData());
    return;
  }
  reportOpen = true;
  struct Reset {
    ~Reset() { reportOpen = false; }
  } reset;
  if (Handler())
    Handler()(message);
  else
    ShowReportBox(message);
}

void SetErrorReportHandler(std::function<void(const QString &)> handler) {
  Handler() = std::move(handler);
}

void ReportException(std::exception_ptr error) {
  // The report itself must not throw out of here: this runs at the edge of Qt's frames.
  try {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception &e) {
      ReportError(QString::fromUtf8(e.what()));
    } catch (...) {
      ReportError(QStringLiteral("Unknown error"));
    }
  } catch (...) {
    std::fputs("pendrel: the error report failed\n", stderr);
  }
}

}  // namespace pendrel
