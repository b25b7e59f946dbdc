#include "platform/UrlOpener.h"

#include <QDesktopServices>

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
  return QDesktopServices::openUrl(url);
}

void setUrlOpener(std::function<bool(const QUrl &)> replacement) {
  opener() = std::move(replacement);
}

}  // namespace pendrel
