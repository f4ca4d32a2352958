#include "views/shared/ShowInFolder.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace tavrin {

void showInFolder(const QString& filePath) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()));
}

} // namespace tavrin
