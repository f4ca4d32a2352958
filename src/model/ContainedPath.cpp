#include "model/ContainedPath.h"

#include <QDir>

namespace tavrin {

bool isContainedRelativePath(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(QChar::Null))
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
