#pragma once

#include <QUrl>

#include <functional>

namespace tavrin {

// Opens a file or folder with the desktop's default application and says whether the
// desktop took the request (QDesktopServices::openUrl in the application). Screens take one
// so tests can answer without anything opening.
using UrlOpener = std::function<bool(const QUrl& url)>;

} // namespace tavrin
