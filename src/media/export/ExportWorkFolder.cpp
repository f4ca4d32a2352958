#include "media/export/ExportWorkFolder.h"

#include "model/UuidText.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QUuid>

#include <cerrno>
#include <memory>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {
namespace {

constexpr char kNamePrefix[] = ".tavrin-";
constexpr mode_t kFolderMode = 0777; // narrowed by the user's umask, as any new folder
// A new folder is lost only to another export's sweep that found it before it was locked.
constexpr int kAttemptsToMake = 3;

struct CloseDirectory {
    void operator()(DIR* stream) const { closedir(stream); }
};
using DirectoryStream = std::unique_ptr<DIR, CloseDirectory>;

FileDescriptor openFolder(const QString& path) {
    return FileDescriptor(
        open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The folder called name in parent itself: a link there is not followed.
FileDescriptor openSubfolder(int parent, const QByteArray& name) {
    return FileDescriptor(
        openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

QList<QByteArray> entryNames(int folder) {
    QList<QByteArray> names;
    const int own = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return names;
    const DirectoryStream stream(fdopendir(own));
    if (!stream) {
        ::close(own);
        return names;
    }
    rewinddir(stream.get());
    while (const dirent* entry = readdir(stream.get())) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    return names;
}

bool isWorkFolderName(const QByteArray& name) {
    if (!name.startsWith(kNamePrefix))
        return false;
    const QString id = QString::fromLatin1(name.mid(int(sizeof kNamePrefix) - 1));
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

// Takes the folder's lock, waiting while another export's sweep holds it. A volume that
// has no such locks gets none; a sweep there cannot take one either and removes nothing.
void lock(int folder) {
    while (flock(folder, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// Removes the files in a locked folder, then the folder. Anything holding a folder is not
// of an export's making and is left alone, with everything around it.
void removeLockedFolder(int parent, const QByteArray& name, int folder) {
    const QList<QByteArray> entries = entryNames(folder);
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

QByteArray newName() {
    return QByteArray(kNamePrefix) + uuidText(QUuid::createUuid()).toLatin1();
}

// Makes the folder and takes its lock; none when it could not be made, or when another
// export's sweep came upon it before the lock was taken and removed it.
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

ExportWorkFolder::ExportWorkFolder(const QString& destinationFolder)
    : destination_(openFolder(destinationFolder)), name_(newName()) {
    for (int attempt = 0; destination_.isOpen() && !made() && attempt < kAttemptsToMake;
         ++attempt) {
        if (attempt > 0)
            name_ = newName();
        folder_ = makeLockedFolder(destination_.get(), name_);
    }
    path_ = QDir(destinationFolder).filePath(QString::fromLatin1(name_));
}

ExportWorkFolder::~ExportWorkFolder() {
    if (made())
        removeLockedFolder(destination_.get(), name_, folder_.get());
}

QString ExportWorkFolder::filePath(const QString& name) const {
    return QDir(path_).filePath(name);
}

void ExportWorkFolder::removeAbandoned(const QString& destinationFolder) {
    const FileDescriptor destination = openFolder(destinationFolder);
    if (!destination.isOpen())
        return;
    for (const QByteArray& name : entryNames(destination.get())) {
        if (!isWorkFolderName(name))
            continue;
        const FileDescriptor folder = openSubfolder(destination.get(), name);
        // A live export holds its folder's lock for as long as it writes there.
        if (folder.isOpen() && isOwnedByThisUser(folder.get()) &&
            flock(folder.get(), LOCK_EX | LOCK_NB) == 0 &&
            isStillNamed(destination.get(), name, folder.get()))
            removeLockedFolder(destination.get(), name, folder.get());
    }
}

} // namespace tavrin
