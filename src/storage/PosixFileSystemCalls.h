#pragma once

#include "storage/FileSystemCalls.h"

namespace tavrin {

// The system's own calls.
class PosixFileSystemCalls : public FileSystemCalls {
public:
    ssize_t write(int descriptor, const char* data, size_t size) const override;
    int sync(int descriptor) const override;
    int rename(const char* from, const char* to) const override;
    int renameWithoutReplacing(const char* from, const char* to) const override;
    int lock(int descriptor, int operation) const override;
};

} // namespace tavrin
