#include "storage/FileFailureCause.h"

#include <cerrno>

namespace tavrin {

FileFailureCause fileFailureCause(int systemError) {
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
        return FileFailureCause::noSpace;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileFailureCause::noPermission;
    case ENOENT:
    case ENOTDIR:
        return FileFailureCause::folderGone;
    default:
        return FileFailureCause::other;
    }
}

} // namespace tavrin
