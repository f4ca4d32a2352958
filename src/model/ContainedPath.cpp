#include "model/ContainedPath.h"

#include <QDir>
#include <QFileInfo>

namespace tavrin {

bool isContainedRelativePath(const QString& name) {
    // Qt takes a name that starts with ':' for a path among the program's own resources,
    // so that counts as absolute here as well.
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.contains(QChar::Null))
        return false;
    const QList<QStringView> components = QStringView(name).split(u'/');
    return std::none_of(components.cbegin(), components.cend(),
                        [](QStringView component) { return component == u".."; });
}

std::optional<QString> pathInsideFolder(const QString& folder, const QString& name) {
    if (!isContainedRelativePath(name))
        return std::nullopt;
    return QDir(folder).filePath(name);
}

std::optional<QString> readablePathInsideFolder(const QString& folder, const QString& name) {
    const std::optional<QString> path = pathInsideFolder(folder, name);
    if (!path)
        return std::nullopt;
    const QFileInfo standing(*path);
    if (!standing.exists() && !standing.isSymLink())
        return path;
    const QString resolved = standing.canonicalFilePath();
    QString root = QFileInfo(folder).canonicalFilePath();
    if (resolved.isEmpty() || root.isEmpty())
        return std::nullopt;
    if (!root.endsWith(u'/'))
        root += u'/';
    if (!resolved.startsWith(root) || !QFileInfo(resolved).isFile())
        return std::nullopt;
    return resolved;
}

} // namespace tavrin
