#include "storage/Subfolder.h"

#include "storage/FileOperationError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

namespace tavrin {
namespace {

constexpr mode_t kFolderMode = 0777; // narrowed by the user's umask, as any new folder

} // namespace

void makeSubfolder(const QString& path) {
    if (::mkdir(QFile::encodeName(path).constData(), kFolderMode) == 0)
        return;
    const int systemError = errno;
    if (systemError == EEXIST && QFileInfo(path).isDir())
        return;
    throw FileOperationError(FileOperationError::Kind::createFolder, path,
                             QStringLiteral("cannot make the folder"), systemError);
}

} // namespace tavrin
