#include "storage/LockedWorkFolder.h"

#include "model/UuidText.h"
#include "storage/FolderEntries.h"

#include <QDir>
#include <QList>
#include <QUuid>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {
namespace {

constexpr mode_t kFolderMode = 0777; // narrowed by the user's umask, as any new folder
// A new folder is lost only to another job's sweep that found it before it was locked.
constexpr int kAttemptsToMake = 3;

bool isWorkFolderName(const QByteArray& name, const QByteArray& prefix) {
    if (!name.startsWith(prefix))
        return false;
    const QString id = QString::fromLatin1(name.mid(prefix.size()));
    const std::optional<QUuid> uuid = uuidFromText(id);
    return uuid && uuidText(*uuid) == id;
}

// The open folder is still the one called name in parent, not removed or put aside.
bool isStillNamed(int parent, const QByteArray& name, int folder) {
    struct stat named {};
    struct stat held {};
    return fstatat(parent, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           fstat(folder, &held) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

bool isOwnedByThisUser(int folder) {
    struct stat info {};
    return fstat(folder, &info) == 0 && info.st_uid == geteuid();
}

// Takes the folder's lock, waiting while another job's sweep holds it. A volume that
// has no such locks gets none; a sweep there cannot take one either and removes nothing.
void lock(int folder) {
    while (flock(folder, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// Removes the files in a locked folder, then the folder. Anything holding a folder is not
// of a job's making and is left alone, with everything around it.
void removeLockedFolder(int parent, const QByteArray& name, int folder) {
    const QList<QByteArray> entries = folderEntryNames(folder);
    for (const QByteArray& entry : entries) {
        struct stat info {};
        if (fstatat(folder, entry.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            S_ISDIR(info.st_mode))
            return;
    }
    for (const QByteArray& entry : entries)
        unlinkat(folder, entry.constData(), 0);
    unlinkat(parent, name.constData(), AT_REMOVEDIR);
}

QByteArray newName(const QByteArray& prefix) {
    return prefix + uuidText(QUuid::createUuid()).toLatin1();
}

// Makes the folder and takes its lock; none when it could not be made, or when another
// job's sweep came upon it before the lock was taken and removed it.
FileDescriptor makeLockedFolder(int parent, const QByteArray& name) {
    if (mkdirat(parent, name.constData(), kFolderMode) != 0)
        return FileDescriptor();
    FileDescriptor folder = openSubfolder(parent, name);
    if (!folder.isOpen())
        return folder;
    lock(folder.get());
    if (!isStillNamed(parent, name, folder.get()))
        return FileDescriptor();
    return folder;
}

} // namespace

LockedWorkFolder::LockedWorkFolder(const QString& parentFolder, const QByteArray& namePrefix)
    : parent_(openFolder(parentFolder)), name_(newName(namePrefix)) {
    for (int attempt = 0; parent_.isOpen() && !made() && attempt < kAttemptsToMake; ++attempt) {
        if (attempt > 0)
            name_ = newName(namePrefix);
        folder_ = makeLockedFolder(parent_.get(), name_);
    }
    path_ = QDir(parentFolder).filePath(QString::fromLatin1(name_));
}

LockedWorkFolder::~LockedWorkFolder() {
    if (made())
        removeLockedFolder(parent_.get(), name_, folder_.get());
}

QString LockedWorkFolder::filePath(const QString& name) const {
    return QDir(path_).filePath(name);
}

void LockedWorkFolder::removeAbandoned(const QString& parentFolder, const QByteArray& namePrefix) {
    const FileDescriptor parent = openFolder(parentFolder);
    if (!parent.isOpen())
        return;
    for (const QByteArray& name : folderEntryNames(parent.get())) {
        if (!isWorkFolderName(name, namePrefix))
            continue;
        const FileDescriptor folder = openSubfolder(parent.get(), name);
        // A live job holds its folder's lock for as long as it writes there.
        if (folder.isOpen() && isOwnedByThisUser(folder.get()) &&
            flock(folder.get(), LOCK_EX | LOCK_NB) == 0 &&
            isStillNamed(parent.get(), name, folder.get()))
            removeLockedFolder(parent.get(), name, folder.get());
    }
}

} // namespace tavrin
