#include "ui/common/ErrorReport.h"

#include "ui/common/StayUnminimised.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QStringList>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace pendrel {

namespace {
std::function<void(const QString &)> &reportHandler() {
  static std::function<void(const QString &)> handler;
  return handler;
}

bool reportOpen = false;

void showReportBox(const QString &message) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Pendrel"),
                  errorReportText(boundedErrorMessage(message)), QMessageBox::Ok | QMessageBox::Cancel);
  box.setObjectName(QStringLiteral("errorReport"));
  stayUnminimised(box);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A shortened message is still there whole, to read, select and copy.
  if (boundedErrorMessage(message) != message)
    box.setDetailedText(message);
  box.setDefaultButton(QMessageBox::Ok);
  if (box.exec() == QMessageBox::Cancel) {
    // End at once: no close handler runs, so the configuration is not saved.
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
  }
}
}  // namespace

QString boundedErrorMessage(const QString &message) {
  QStringList lines = message.split(QLatin1Char('\n'));
  if (lines.size() > MaxErrorLines) {
    const qsizetype keep = MaxErrorLines / 2;
    lines = lines.mid(0, keep) + QStringList{QStringLiteral("\u2026")} + lines.mid(lines.size() - keep);
  }
  for (QString &line : lines) {
    // Long paths lose their middle: both ends say which file it is.
    if (line.size() > MaxErrorLineLength) {
      const qsizetype half = (MaxErrorLineLength - 1) / 2;
      line = line.left(half) + QStringLiteral("\u2026") + line.right(half);
    }
  }
  return lines.join(QLatin1Char('\n'));
}

QString errorReportText(const QString &message) {
  QString text = message;
  if (!text.endsWith(QLatin1Char('.')))
    text += QLatin1Char('.');
  return text + QStringLiteral(
                    "\n\nPress OK to ignore and risk data corruption.\n"
                    "Press Cancel to kill the program.");
}

void reportError(const QString &message) {
  if (reportOpen) {
    std::fprintf(stderr, "pendrel: %s (not shown: an error report is open)\n",
                 message.toLocal8Bit().constData());
    return;
  }
  if (reportHandler()) {
    reportOpen = true;
    reportHandler()(message);
    reportOpen = false;
    return;
  }
  reportOpen = true;
  const auto show = [message] {
    struct Reset {
      ~Reset() { reportOpen = false; }
    } reset;
    showReportBox(message);
  };
  // Met while the event loop runs, the error comes from one of our event handlers (a paint, a
  // mouse press): the box, with its own event loop, opens once that handler has returned. Before
  // the loop runs (the start-up) it opens at once.
  QCoreApplication *app = QCoreApplication::instance();
  if (app != nullptr && QThread::currentThread()->loopLevel() > 0)
    QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
  else
    show();
}

void setErrorReportHandler(std::function<void(const QString &)> handler) {
  reportHandler() = std::move(handler);
}

void reportException(std::exception_ptr error) {
  // The report itself must not throw out of here: this runs at the edge of Qt's frames.
  try {
    try {
      std::rethrow_exception(error);
    } catch (const std::bad_alloc &) {
      reportError(QStringLiteral("Not enough memory"));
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
