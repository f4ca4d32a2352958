#include "storage/AtomicFileWriter.h"

#include "storage/FileDescriptor.h"
#include "storage/FileOperationError.h"
#include "storage/PartialFileName.h"
#include "storage/PosixFileSystemCalls.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tavrin {
namespace {

constexpr mode_t kNewFileMode = 0666; // narrowed by the user's umask, as any new file
constexpr mode_t kPermissionBits = 07777;

[[noreturn]] void fail(const QString& path, int systemError) {
    throw FileOperationError(FileOperationError::Kind::writeFile, path,
                             QString::fromStdString(std::generic_category().message(systemError)),
                             systemError);
}

// The mode of the file being replaced, so a save keeps who may read it; none for a new file.
std::optional<mode_t> replacedFileMode(const QByteArray& path) {
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return status.st_mode & kPermissionBits;
}

} // namespace

AtomicFileWriter::AtomicFileWriter() : AtomicFileWriter(std::make_shared<PosixFileSystemCalls>()) {}

AtomicFileWriter::AtomicFileWriter(std::shared_ptr<const FileSystemCalls> calls)
    : calls_(std::move(calls)) {}

void AtomicFileWriter::write(const QString& path, QByteArrayView content) const {
    write(path, content, AtTheName::replace);
}

void AtomicFileWriter::writeNew(const QString& path, QByteArrayView content) const {
    write(path, content, AtTheName::keep);
}

void AtomicFileWriter::write(const QString& path, QByteArrayView content,
                             AtTheName existing) const {
    const QByteArray target = QFile::encodeName(path);
    const QByteArray partial = QFile::encodeName(partialFilePath(path));
    const bool replacing = existing == AtTheName::replace;
    const std::optional<mode_t> mode = replacing ? replacedFileMode(target) : std::nullopt;
    FileDescriptor file(::open(partial.constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               mode.value_or(kNewFileMode)));
    if (!file.isOpen())
        fail(path, errno);
    auto removePartial = qScopeGuard([&partial] { ::unlink(partial.constData()); });
    // Best effort, as the umask may have narrowed it: a file system without modes refuses.
    if (mode)
        (void)::fchmod(file.get(), *mode);

    writeAll(file.get(), content, path);
    if (const int refused = calls_->sync(file.get()))
        fail(path, -refused);
    if (const int closeError = file.close())
        fail(path, closeError);
    if (const int refused =
            replacing ? calls_->rename(partial.constData(), target.constData())
                      : calls_->renameWithoutReplacing(partial.constData(), target.constData()))
        fail(path, -refused);
    removePartial.dismiss();
    syncFolder(path);
}

void AtomicFileWriter::writeAll(int descriptor, QByteArrayView content, const QString& path) const {
    const char* data = content.data();
    auto left = static_cast<size_t>(content.size());
    while (left > 0) {
        const ssize_t written = calls_->write(descriptor, data, left);
        if (written == -EINTR)
            continue;
        if (written < 0)
            fail(path, static_cast<int>(-written));
        // A regular file takes at least one byte or says why not; anything else would loop.
        if (written == 0)
            fail(path, EIO);
        data += written;
        left -= static_cast<size_t>(written);
    }
}

// Makes the rename itself last through a power cut. The new content is in place whatever
// this gives, so a failure here is no failed write: some file systems cannot sync a folder.
void AtomicFileWriter::syncFolder(const QString& path) const {
    const FileDescriptor folder(
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
               O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.isOpen())
        (void)calls_->sync(folder.get());
}

} // namespace tavrin
