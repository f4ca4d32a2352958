#include "ai/speech/StagedFile.h"

#include "storage/FileDescriptor.h"
#include "storage/FileOperationError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {
namespace {

constexpr mode_t kNewFileMode = 0666; // narrowed by the user's umask, as any new file
constexpr int kMarkLength = 6;
// Another file of the same hidden name is all but impossible; a few tries settle it.
constexpr int kAttemptsToMake = 8;

QString randomMark() {
    static const QLatin1String letters(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString mark;
    for (int i = 0; i < kMarkLength; ++i)
        mark += letters.at(QRandomGenerator::global()->bounded(int(letters.size())));
    return mark;
}

QString stagedPath(const QFileInfo& target) {
    return target.dir().filePath(u'.' + target.completeBaseName() + u'-' + randomMark() +
                                 QStringLiteral(".part"));
}

// Makes the file new, never through a link: true when made, false with errno set.
bool makeNewFile(const QString& path) {
    const FileDescriptor file(::open(QFile::encodeName(path).constData(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                     kNewFileMode));
    return file.isOpen();
}

} // namespace

StagedFile::StagedFile(QString destination) : destination_(std::move(destination)) {
    const QFileInfo target(destination_);
    for (int attempt = 0; attempt < kAttemptsToMake; ++attempt) {
        path_ = stagedPath(target);
        if (makeNewFile(path_))
            return;
        if (errno != EEXIST)
            break;
    }
    fail();
}

StagedFile::~StagedFile() {
    if (!committed_)
        ::unlink(QFile::encodeName(path_).constData());
}

void StagedFile::commit() {
    // The bytes reach the disk before the name does: after a power cut the destination holds
    // the old file or the whole new one, never an empty one.
    const FileDescriptor staged(::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC));
    if (!staged.isOpen() || ::fsync(staged.get()) != 0)
        fail();
    // A rename replaces the file at the destination in one step, so a reader sees the old
    // file or the whole new one.
    if (std::rename(QFile::encodeName(path_).constData(),
                    QFile::encodeName(destination_).constData()) != 0)
        fail();
    committed_ = true;
}

void StagedFile::fail() const {
    const int systemError = errno;
    throw FileOperationError(FileOperationError::Kind::writeFile, destination_,
                             QStringLiteral("cannot write the audio file"), systemError);
}

} // namespace tavrin
