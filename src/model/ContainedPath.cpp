#include "model/ContainedPath.h"

#include <QDir>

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

} // namespace tavrin
