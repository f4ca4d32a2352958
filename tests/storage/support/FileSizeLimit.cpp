#include "storage/support/FileSizeLimit.h"

namespace tavrin::testing {

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    limitSaved_ = getrlimit(RLIMIT_FSIZE, &saved_) == 0;
    if (!limitSaved_)
        return;
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    set_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
}

FileSizeLimit::~FileSizeLimit() {
    if (set_)
        setrlimit(RLIMIT_FSIZE, &saved_);
    if (limitSaved_)
        std::signal(SIGXFSZ, previousHandler_);
}

} // namespace tavrin::testing
