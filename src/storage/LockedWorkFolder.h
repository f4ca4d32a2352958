#pragma once

#include "storage/FileDescriptor.h"

#include <QByteArray>
#include <QString>

namespace tavrin {

// A folder for one job's work files, named by a prefix and an upper-case UUID, inside a
// parent folder. It stays locked while its owner lives, so a job starting later, in this
// program or in another copy of it, can tell it from one that a killed job left behind;
// those it removes.
class LockedWorkFolder {
public:
    // Makes a new work folder in parentFolder and locks it; made() tells whether that worked.
    LockedWorkFolder(const QString& parentFolder, const QByteArray& namePrefix);
    // Removes the folder with the files in it, then lets go of the lock.
    ~LockedWorkFolder();
    LockedWorkFolder(const LockedWorkFolder&) = delete;
    LockedWorkFolder& operator=(const LockedWorkFolder&) = delete;

    bool made() const { return folder_.isOpen(); }
    const QString& path() const { return path_; }
    QString filePath(const QString& name) const;

    // Removes the work folders of that prefix in parentFolder that no live job holds. Only
    // real folders (a link is never followed) of this user, named by the prefix and an
    // upper-case UUID and holding nothing but files, are removed.
    static void removeAbandoned(const QString& parentFolder, const QByteArray& namePrefix);

private:
    FileDescriptor parent_;
    QByteArray name_;
    QString path_;
    FileDescriptor folder_;
};

} // namespace tavrin
