#pragma once

#include "storage/FileDescriptor.h"

#include <QByteArray>
#include <QString>

namespace tavrin {

// The hidden folder ".tavrin-<UUID>" an export writes its file in, inside the destination
// folder so the finished file moves into place by rename. It stays locked while its owner
// lives, so an export starting later, in this program or in another copy of it, can tell it
// from one that a killed export left behind; those it removes.
class ExportWorkFolder {
public:
    // Makes a new work folder in destinationFolder and locks it; made() tells whether that
    // worked.
    explicit ExportWorkFolder(const QString& destinationFolder);
    // Removes the folder with the files in it, then lets go of the lock.
    ~ExportWorkFolder();
    ExportWorkFolder(const ExportWorkFolder&) = delete;
    ExportWorkFolder& operator=(const ExportWorkFolder&) = delete;

    bool made() const { return folder_.isOpen(); }
    const QString& path() const { return path_; }
    QString filePath(const QString& name) const;

    // Removes the work folders in destinationFolder that no live export holds. Only real
    // folders (a link is never followed) of this user, named ".tavrin-" and an upper-case
    // UUID and holding nothing but files, are removed.
    static void removeAbandoned(const QString& destinationFolder);

private:
    FileDescriptor destination_;
    QByteArray name_;
    QString path_;
    FileDescriptor folder_;
};

} // namespace tavrin
