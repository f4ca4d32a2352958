#include "media/import/FileCopy.h"

#include "media/ffmpeg/MediaError.h"
#include "storage/FileDescriptor.h"
#include "storage/FileFailureCause.h"
#include "storage/PartialFileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace tavrin {

namespace {

constexpr size_t kChunkBytes = 1 << 20;
constexpr mode_t kCopyMode = 0644;

// The system's own reason, in plain words where the user can do something about it.
QString reasonFor(int systemError) {
    if (fileFailureCause(systemError) == FileFailureCause::noSpace)
        return QString::fromUtf8("there isn\u2019t enough free space");
    return QString::fromStdString(std::generic_category().message(systemError));
}

[[noreturn]] void fail(const QString& from, const QString& reason) {
    throw MediaError(MediaError::Kind::copyFailed,
                     QString::fromUtf8("\u201C%1\u201D couldn\u2019t be copied: %2.")
                         .arg(QFileInfo(from).fileName(), reason));
}

[[noreturn]] void failWith(const QString& from, int systemError) {
    fail(from, reasonFor(systemError));
}

FileDescriptor openOrFail(const QString& from, const QString& path, int flags) {
    FileDescriptor file(::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, kCopyMode));
    if (!file.isOpen())
        failWith(from, errno);
    return file;
}

// Refuses a copy that cannot fit before a byte is written, as the export does; a folder
// whose free space cannot be read is left to the writes to find out.
void requireRoomFor(const QString& from, const QString& folder, off_t bytes) {
    struct statvfs volume {};
    if (::statvfs(QFile::encodeName(folder).constData(), &volume) != 0)
        return;
    const auto available = static_cast<unsigned long long>(volume.f_bavail) * volume.f_frsize;
    if (static_cast<unsigned long long>(bytes) > available)
        failWith(from, ENOSPC);
}

void writeAll(const QString& from, int descriptor, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            failWith(from, errno);
        data += written;
        size -= static_cast<size_t>(written);
    }
}

void copyContent(const QString& from, int source, int target) {
    std::vector<char> chunk(kChunkBytes);
    for (;;) {
        const ssize_t got = ::read(source, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failWith(from, errno);
        if (got == 0)
            return;
        writeAll(from, target, chunk.data(), static_cast<size_t>(got));
    }
}

} // namespace

void copyFileWithoutReplacing(const QString& from, const QString& to) {
    const FileDescriptor source = openOrFail(from, from, O_RDONLY);
    struct stat status {};
    if (::fstat(source.get(), &status) != 0)
        failWith(from, errno);
    const QFileInfo target(to);
    requireRoomFor(from, target.absolutePath(), status.st_size);

    const QString temporary = partialFilePath(to);
    FileDescriptor partial = openOrFail(from, temporary, O_WRONLY | O_CREAT | O_EXCL);
    auto removePartial = qScopeGuard([&temporary] { QFile::remove(temporary); });
    copyContent(from, source.get(), partial.get());
    if (const int closeError = partial.close())
        failWith(from, closeError);
    // Refuses to replace an existing file (renameat2 without replacing on Linux).
    if (!QFile::rename(temporary, to))
        fail(from, QFile::exists(to) ? QStringLiteral("a file of that name already exists")
                                     : QStringLiteral("it could not be moved into place"));
    removePartial.dismiss();
}

} // namespace tavrin
