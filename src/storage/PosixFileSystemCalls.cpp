#include "storage/PosixFileSystemCalls.h"

#include <cerrno>
#include <cstdio>
#include <sys/file.h>
#include <unistd.h>

namespace tavrin {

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

int PosixFileSystemCalls::lock(int descriptor, int operation) const {
    return ::flock(descriptor, operation) == 0 ? 0 : -errno;
}

} // namespace tavrin
