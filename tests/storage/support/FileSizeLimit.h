#pragma once

#include <csignal>
#include <sys/resource.h>

namespace tavrin::testing {

// Makes this process's writes past a file size fail for as long as it lives, as a full disk
// would: a file-size limit, with the signal that would otherwise end the process ignored.
// The previous limit and signal handler come back when it goes out of scope.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // False when the limit could not be set; nothing is limited then.
    bool isSet() const { return set_; }

private:
    rlimit saved_{};
    bool limitSaved_ = false;
    void (*previousHandler_)(int) = SIG_DFL;
    bool set_ = false;
};

} // namespace tavrin::testing
