#include "storage/ScratchFolder.h"

#include "model/AppIdentity.h"
#include "model/UuidText.h"
#include "storage/FileDescriptor.h"
#include "storage/FolderEntries.h"
#include "storage/ScratchFolderError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {
namespace {

constexpr mode_t kPrivateMode = 0700;

// The folder itself, never through a link; not open when there is no folder there.
FileDescriptor openFolderItself(const QByteArray& path) {
    return FileDescriptor(open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Checks the open folder is this user's and makes it private; checking and changing the same
// open folder leaves no gap for a swap.
bool makePrivate(const FileDescriptor& folder) {
    struct stat info {};
    return folder.isOpen() && fstat(folder.get(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == geteuid() && fchmod(folder.get(), kPrivateMode) == 0;
}

} // namespace

ScratchFolder::ScratchFolder() : ScratchFolder(defaultParent()) {}

ScratchFolder::ScratchFolder(const QString& parent)
    : path_(QDir(parent).filePath(QString::fromLatin1(kAppName))) {}

QString ScratchFolder::defaultParent() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        return runtime;
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
}

QString ScratchFolder::prepare() const {
    const QFileInfo info(path_);
    if (!QDir().mkpath(info.absolutePath()))
        throw ScratchFolderError(path_);
    const QByteArray nativePath = QFile::encodeName(path_);
    // mkdir never follows a link at the last component, and fails when anything is there.
    if (mkdir(nativePath.constData(), kPrivateMode) != 0 && errno != EEXIST)
        throw ScratchFolderError(path_);
    if (!makePrivate(openFolderItself(nativePath)))
        throw ScratchFolderError(path_);
    return path_;
}

void ScratchFolder::removeLooseFiles() const {
    const FileDescriptor folder = openFolderItself(QFile::encodeName(path_));
    if (!makePrivate(folder))
        return;
    for (const QByteArray& name : folderEntryNames(folder.get())) {
        struct stat info {};
        if (fstatat(folder.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISDIR(info.st_mode))
            unlinkat(folder.get(), name.constData(), 0);
    }
}

QString ScratchFolder::newFilePath(const QString& extension) const {
    QString name = uuidText(QUuid::createUuid());
    if (!extension.isEmpty())
        name += QLatin1Char('.') + extension;
    return QDir(prepare()).filePath(name);
}

} // namespace tavrin
