#pragma once

#include <cstddef>
#include <sys/types.h>

namespace tavrin {

// The system calls that put a file's bytes on the disk, and the one that locks a file. A
// file write and a project lock go through them, so a test can stand in calls that fail the
// way a full disk, a failing device or a file system without locks does. Failures come back
// as the negated errno, as the kernel gives them.
class FileSystemCalls {
public:
    virtual ~FileSystemCalls() = default;

    // As write(2): the bytes written, which may be fewer than asked, or -errno.
    virtual ssize_t write(int descriptor, const char* data, size_t size) const = 0;
    // As fsync(2): 0 or -errno.
    virtual int sync(int descriptor) const = 0;
    // As rename(2): 0 or -errno.
    virtual int rename(const char* from, const char* to) const = 0;
    // As renameat2(2) with RENAME_NOREPLACE: 0, -EEXIST when anything stands at `to`, or
    // another -errno.
    virtual int renameWithoutReplacing(const char* from, const char* to) const = 0;
    // As flock(2): 0 or -errno.
    virtual int lock(int descriptor, int operation) const = 0;
};

} // namespace tavrin
