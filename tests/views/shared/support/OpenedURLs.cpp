#include "views/shared/support/OpenedURLs.h"

#include <QDesktopServices>

namespace tavrin::testing {

OpenedURLs::OpenedURLs(QString scheme) : scheme_(std::move(scheme)) {
    QDesktopServices::setUrlHandler(scheme_, this, "open");
}

OpenedURLs::~OpenedURLs() {
    QDesktopServices::unsetUrlHandler(scheme_);
}

} // namespace tavrin::testing
