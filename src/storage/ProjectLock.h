#pragma once

#include "storage/FileDescriptor.h"

#include <QString>

namespace tavrin {

class FileSystemCalls;

// Keeps a project to one holder: an exclusive lock on the hidden file ".lock" (mode 0600) in
// the project's folder, let go with its owner (or when the process ends, however it ends).
// The file itself stays: removing it would let a second holder lock a new file of the same
// name while the first still holds the old one.
class ProjectLock {
public:
    static const QString kFileName;

    // Takes the lock without waiting. Throws ProjectStoreError: inUse when another holder
    // has it, lockUnusable when something else than a file is at the lock file's name or
    // the file cannot be opened. Where no lock file can be made (a missing or read-only
    // folder) or taken (a file system without locks) it holds nothing and says so through
    // isHeld().
    explicit ProjectLock(const QString& projectFolder);
    // The same, locking through `calls`.
    ProjectLock(const QString& projectFolder, const FileSystemCalls& calls);
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;

    bool isHeld() const { return file_.isOpen(); }

private:
    FileDescriptor file_;
};

} // namespace tavrin
