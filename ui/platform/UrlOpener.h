#pragma once
// Opens a web address in the user's browser (through the desktop's handler). Tests put their own
// opener in its place, so no browser starts.

#include <QUrl>

#include <functional>

namespace pendrel {

// Hands `url` to the opener in use; false when it could not be opened.
bool openUrl(const QUrl &url);

// Replaces the opener; an empty function brings back the desktop's.
void setUrlOpener(std::function<bool(const QUrl &)> opener);

}  // namespace pendrel
