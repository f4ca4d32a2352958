#include "storage/ProjectLock.h"

#include "storage/ProjectStoreError.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>

namespace tavrin {
namespace {

constexpr mode_t kLockFileMode = 0666; // narrowed by the user's umask, as any new file

// The lock file itself, made when missing; a link in its place is not followed, and
// something else than a file there cannot make the opening wait.
FileDescriptor openLockFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    FileDescriptor file(open(name.constData(), O_RDWR | O_CREAT | flags, kLockFileMode));
    // A folder that cannot be written may still hold the file from an earlier run.
    if (!file.isOpen())
        file = FileDescriptor(open(name.constData(), O_RDONLY | flags));
    return file;
}

// 0 when taken, else the reason it was not.
int takeLock(int file) {
    while (flock(file, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

} // namespace

const QString ProjectLock::kFileName = QStringLiteral(".lock");

ProjectLock::ProjectLock(const QString& projectFolder) {
    FileDescriptor file = openLockFile(QDir(projectFolder).filePath(kFileName));
    if (!file.isOpen())
        return;
    const int refused = takeLock(file.get());
    if (refused == EWOULDBLOCK)
        throw ProjectStoreError::inUse();
    if (refused == 0)
        file_ = std::move(file);
}

} // namespace tavrin
