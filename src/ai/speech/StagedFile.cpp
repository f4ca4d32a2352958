#include "ai/speech/StagedFile.h"

#include "storage/FileDescriptor.h"
#include "storage/FileOperationError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace tavrin {

StagedFile::StagedFile(QString destination) : destination_(std::move(destination)) {
    const QFileInfo target(destination_);
    staged_.setFileTemplate(target.dir().filePath(QStringLiteral(".") + target.completeBaseName() +
                                                  QStringLiteral("-XXXXXX.part")));
    if (!staged_.open())
        fail();
    staged_.close();
}

void StagedFile::commit() {
    // The bytes reach the disk before the name does: after a power cut the destination holds
    // the old file or the whole new one, never an empty one.
    const FileDescriptor staged(
        ::open(QFile::encodeName(path()).constData(), O_RDONLY | O_CLOEXEC));
    if (!staged.isOpen() || ::fsync(staged.get()) != 0)
        fail();
    // A rename replaces the file at the destination in one step, so a reader sees the old
    // file or the whole new one.
    if (std::rename(QFile::encodeName(path()).constData(),
                    QFile::encodeName(destination_).constData()) != 0)
        fail();
    staged_.setAutoRemove(false);
}

void StagedFile::fail() const {
    const int systemError = errno;
    throw FileOperationError(FileOperationError::Kind::writeFile, destination_,
                             QStringLiteral("cannot write the audio file"), systemError);
}

} // namespace tavrin
