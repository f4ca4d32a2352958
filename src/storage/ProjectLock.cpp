#include "storage/ProjectLock.h"

#include "storage/FileSystemCalls.h"
#include "storage/PosixFileSystemCalls.h"
#include "storage/ProjectStoreError.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace tavrin {
namespace {

// Only this user: the lock file says nothing to anyone else, and no one else need write it.
constexpr mode_t kLockFileMode = 0600;

bool isRegularFile(const struct stat& status) {
    return S_ISREG(status.st_mode);
}

// The lock file itself, made when missing. Anything else than a file in its place (a link,
// a folder, a FIFO, a device), or a file that cannot be opened, is refused: the project
// would otherwise open unlocked. A device is not even opened, as opening may act on it.
// Where none is there and none can be made (a missing or read-only folder), no lock is
// taken and nothing refused.
FileDescriptor openLockFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(name.constData(), &status) == 0 && !isRegularFile(status))
        throw ProjectStoreError::lockUnusable();
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    FileDescriptor file(open(name.constData(), O_RDWR | O_CREAT | flags, kLockFileMode));
    // A folder that cannot be written may still hold the file from an earlier run.
    if (!file.isOpen())
        file = FileDescriptor(open(name.constData(), O_RDONLY | flags));
    if (!file.isOpen()) {
        if (errno == ENOENT || errno == ENOTDIR)
            return file;
        throw ProjectStoreError::lockUnusable();
    }
    if (::fstat(file.get(), &status) != 0 || !isRegularFile(status))
        throw ProjectStoreError::lockUnusable();
    return file;
}

// 0 when taken, else the reason it was not.
int takeLock(const FileSystemCalls& calls, int file) {
    int result = 0;
    do {
        result = calls.lock(file, LOCK_EX | LOCK_NB);
    } while (result == -EINTR);
    return -result;
}

} // namespace

const QString ProjectLock::kFileName = QStringLiteral(".lock");

ProjectLock::ProjectLock(const QString& projectFolder)
    : ProjectLock(projectFolder, PosixFileSystemCalls()) {}

ProjectLock::ProjectLock(const QString& projectFolder, const FileSystemCalls& calls) {
    FileDescriptor file = openLockFile(QDir(projectFolder).filePath(kFileName));
    if (!file.isOpen())
        return;
    const int refused = takeLock(calls, file.get());
    if (refused == EWOULDBLOCK)
        throw ProjectStoreError::inUse();
    if (refused == 0)
        file_ = std::move(file);
}

} // namespace tavrin
