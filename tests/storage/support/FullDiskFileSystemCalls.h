#pragma once

#include "storage/PosixFileSystemCalls.h"

#include <cerrno>

namespace tavrin::testing {

// The system's own calls on a volume with no space left: every write is refused.
class FullDiskFileSystemCalls : public PosixFileSystemCalls {
public:
    ssize_t write(int, const char*, size_t) const override { return -ENOSPC; }
};

} // namespace tavrin::testing
