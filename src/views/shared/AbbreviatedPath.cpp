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

QString abbreviatedPathInText(const QString& path) {
    // A word joiner: nothing is seen, and the line breaker keeps the two sides together.
    static const QString unbroken = QStringLiteral("~/") + QChar(0x2060);
    QString shown = abbreviatedPath(path);
    if (shown.startsWith(QStringLiteral("~/")))
        shown.replace(0, 2, unbroken);
    return shown;
}

} // namespace tavrin
