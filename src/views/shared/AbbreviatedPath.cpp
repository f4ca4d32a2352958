#include "views/shared/AbbreviatedPath.h"

#include <QDir>

namespace tavrin {

QString abbreviatedPath(const QString& path) {
    const QString home = QDir::cleanPath(QDir::homePath());
    const QString cleaned = QDir::cleanPath(path);
    if (home == QStringLiteral("/") || home.isEmpty())
        return cleaned;
    if (cleaned == home)
        return QStringLiteral("~");
    if (cleaned.startsWith(home + '/'))
        return '~' + cleaned.mid(home.size());
    return cleaned;
}

} // namespace tavrin
