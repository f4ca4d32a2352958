#pragma once

#include "storage/PosixFileSystemCalls.h"

#include <cerrno>

namespace tavrin::testing {

// The system's own calls on a file system without locks (some network and FUSE mounts):
// every lock is refused with `error`.
class LocklessFileSystemCalls : public PosixFileSystemCalls {
public:
    explicit LocklessFileSystemCalls(int error = ENOLCK) : error_(error) {}

    int lock(int, int) const override { return -error_; }

private:
    int error_;
};

} // namespace tavrin::testing
