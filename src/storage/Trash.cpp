#include "storage/Trash.h"

#include "storage/FileOperationError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tavrin {
namespace {

// Qt reports success yet drops the item into the working folder when the Trash's folders
// are missing, so they are made first.
void ensureTrashFolders() {
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/Trash");
    for (const char* name : {"files", "info"}) {
        const QString folder = trash + u'/' + QLatin1String(name);
        if (!QFileInfo(folder).isDir() && QDir().mkpath(folder))
            QFile::setPermissions(trash, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

} // namespace

void moveToTrash(const QString& path) {
    ensureTrashFolders();
    if (!QFile::moveToTrash(path) || QFileInfo::exists(path))
        throw FileOperationError(FileOperationError::Kind::moveToTrash, path,
                                 QStringLiteral("cannot move it to the Trash"));
}

} // namespace tavrin
