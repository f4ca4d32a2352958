#include "storage/Trash.h"

#include "storage/FileOperationError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tavrin {
namespace {

// Qt reports success yet drops the item into the working folder when the Trash's folders
// are missing, so they are made first; false when they cannot be.
bool ensureTrashFolders() {
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/Trash");
    for (const char* name : {"files", "info"}) {
        const QString folder = trash + u'/' + QLatin1String(name);
        if (QFileInfo(folder).isDir())
            continue;
        if (!QDir().mkpath(folder))
            return false;
        QFile::setPermissions(trash, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return true;
}

} // namespace

void moveToTrash(const QString& path) {
    if (!ensureTrashFolders() || !QFile::moveToTrash(path) || QFileInfo::exists(path))
        throw FileOperationError(FileOperationError::Kind::moveToTrash, path,
                                 QStringLiteral("cannot move it to the Trash"));
}

} // namespace tavrin
