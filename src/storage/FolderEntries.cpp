#include "storage/FolderEntries.h"

#include <QFile>

#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace tavrin {
namespace {

struct CloseDirectory {
    void operator()(DIR* stream) const { closedir(stream); }
};
using DirectoryStream = std::unique_ptr<DIR, CloseDirectory>;

} // namespace

FileDescriptor openFolder(const QString& path) {
    return FileDescriptor(
        open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

FileDescriptor openSubfolder(int parent, const QByteArray& name) {
    return FileDescriptor(
        openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

QList<QByteArray> folderEntryNames(int folder) {
    QList<QByteArray> names;
    // The stream owns the descriptor it reads: it gets a copy of its own.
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

} // namespace tavrin
