#pragma once

#include "storage/ProjectLock.h"

#include <QHash>
#include <QString>

#include <memory>

namespace tavrin {

class FileSystemCalls;

// The project locks one application object holds, shared by everything of it that works on
// a project (the open studio, an import that outlives it), so that the application never
// locks itself out of a project it still works on. Main thread only.
class ProjectLocks {
public:
    struct Hold {
        std::shared_ptr<const ProjectLock> lock;
        // True when the lock was not held by anything of this application until now: then
        // nothing of it works on the project's files, and, when the lock is held, nothing of
        // another copy of the application either.
        bool isNew = false;
    };

    // Locks through the system's own calls.
    ProjectLocks();
    explicit ProjectLocks(std::shared_ptr<const FileSystemCalls> calls);

    // The lock of the project folder: the one already held here, else a new one. Throws
    // ProjectStoreError (inUse) when another copy of the application holds it.
    Hold take(const QString& projectFolder);

private:
    std::shared_ptr<const FileSystemCalls> calls_;
    QHash<QString, std::weak_ptr<const ProjectLock>> held_;
};

} // namespace tavrin
