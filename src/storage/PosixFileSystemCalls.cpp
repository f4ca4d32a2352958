#include "storage/PosixFileSystemCalls.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

namespace {

// A file system that cannot rename without replacing (NFS, some FUSE mounts) says so
// with one of these; an old kernel or a filter with ENOSYS.
bool renameFlagsRefused(int error) {
    return error == EINVAL || error == ENOSYS;
}

// A file system without hard links says so with one of these.
bool linksRefused(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

} // namespace

ssize_t PosixFileSystemCalls::write(int descriptor, const char* data, size_t size) const {
    const ssize_t written = ::write(descriptor, data, size);
    return written < 0 ? -errno : written;
}

int PosixFileSystemCalls::sync(int descriptor) const {
    return ::fsync(descriptor) == 0 ? 0 : -errno;
}

int PosixFileSystemCalls::rename(const char* from, const char* to) const {
    return std::rename(from, to) == 0 ? 0 : -errno;
}

int PosixFileSystemCalls::renameWithoutReplacing(const char* from, const char* to) const {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (!renameFlagsRefused(errno))
        return -errno;
    // A hard link is made only where nothing stands; the old name then goes.
    if (::link(from, to) == 0) {
        (void)::unlink(from);
        return 0;
    }
    if (!linksRefused(errno))
        return -errno;
    // A file system with neither leaves no atomic way: whether anything stands there is
    // looked at just before the rename, so the gap is as short as it can be.
    struct stat status {};
    if (::lstat(to, &status) == 0)
        return -EEXIST;
    return rename(from, to);
}

int PosixFileSystemCalls::lock(int descriptor, int operation) const {
    return ::flock(descriptor, operation) == 0 ? 0 : -errno;
}

} // namespace tavrin
