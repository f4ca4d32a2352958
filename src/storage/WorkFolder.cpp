#include "storage/WorkFolder.h"

#include <QDir>

namespace tavrin {

WorkFolder::WorkFolder(QString path) : path_(std::move(path)), made_(QDir().mkpath(path_)) {}

WorkFolder::~WorkFolder() {
    QDir(path_).removeRecursively();
}

QString WorkFolder::filePath(const QString& name) const {
    return QDir(path_).filePath(name);
}

} // namespace tavrin
