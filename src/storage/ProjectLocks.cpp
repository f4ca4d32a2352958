#include "storage/ProjectLocks.h"

#include "storage/PosixFileSystemCalls.h"

#include <iterator>
#include <utility>

namespace tavrin {

ProjectLocks::ProjectLocks() : ProjectLocks(std::make_shared<PosixFileSystemCalls>()) {}

ProjectLocks::ProjectLocks(std::shared_ptr<const FileSystemCalls> calls)
    : calls_(std::move(calls)) {}

ProjectLocks::Hold ProjectLocks::take(const QString& projectFolder) {
    if (std::shared_ptr<const ProjectLock> held = held_.value(projectFolder).lock())
        return {std::move(held), false};
    auto lock = std::make_shared<const ProjectLock>(projectFolder, *calls_);
    // Entries of locks let go are dropped here, so the table stays as small as what is held.
    for (auto entry = held_.begin(); entry != held_.end();)
        entry = entry.value().expired() ? held_.erase(entry) : std::next(entry);
    held_.insert(projectFolder, lock);
    return {std::move(lock), true};
}

} // namespace tavrin
