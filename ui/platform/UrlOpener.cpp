#include "ui/platform/UrlOpener.h"

#include "core/platform/ProgramEnvironment.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace pendrel {

namespace {
std::function<bool(const QUrl &)> &opener() {
  static std::function<bool(const QUrl &)> instance;
  return instance;
}
}  // namespace

bool openUrl(const QUrl &url) {
  if (opener())
    return opener()(url);
  // The desktop's opener, with the user's environment: what the clock set for itself (the X11
  // platform, no session bus) must not reach the browser.
  const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (!xdgOpen.isEmpty()) {
    QProcess process;
    process.setProgram(xdgOpen);
    process.setArguments({url.toString(QUrl::FullyEncoded)});
    process.setProcessEnvironment(environmentForOtherPrograms());
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
  }
  return QDesktopServices::openUrl(url);
}

void setUrlOpener(std::function<bool(const QUrl &)> replacement) { opener() = std::move(replacement); }

}  // namespace pendrel
