#include "views/shared/OpenRefusal.h"

#include "views/shared/AbbreviatedPath.h"

#include <QFileInfo>

namespace tavrin {
namespace {

QString foundIn(const QString& path) {
    const QFileInfo item(path);
    return QStringLiteral("“") + item.fileName() + QStringLiteral("”. It is in the folder ") +
           abbreviatedPath(item.absolutePath()) + QStringLiteral(".");
}

} // namespace

QString showRefusedMessage(const QString& path) {
    return QStringLiteral("The desktop could not open a file manager to show ") + foundIn(path);
}

QString playRefusedMessage(const QString& path) {
    return QStringLiteral("The desktop could not open ") + foundIn(path) +
           QStringLiteral(" Install or choose an application that plays videos.");
}

} // namespace tavrin
