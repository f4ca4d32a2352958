#include "media/import/FileCopy.h"

#include "media/ffmpeg/MediaError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUuid>

namespace tavrin {

namespace {

constexpr qint64 kChunkBytes = 1 << 20;

[[noreturn]] void fail(const QString& from, const QString& reason) {
    throw MediaError(MediaError::Kind::copyFailed,
                     QString::fromUtf8("\u201C%1\u201D couldn\u2019t be copied: %2.")
                         .arg(QFileInfo(from).fileName(), reason));
}

} // namespace

void copyFileWithoutReplacing(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        fail(from, source.errorString());
    const QFileInfo target(to);
    const QString temporary = target.dir().filePath(
        QStringLiteral(".%1.partial-%2")
            .arg(target.fileName(), QUuid::createUuid().toString(QUuid::WithoutBraces)));
    QFile partial(temporary);
    if (!partial.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        fail(from, partial.errorString());
    auto removePartial = qScopeGuard([&partial] { partial.remove(); });

    QByteArray chunk;
    for (;;) {
        chunk = source.read(kChunkBytes);
        if (chunk.isEmpty()) {
            if (source.error() != QFileDevice::NoError)
                fail(from, source.errorString());
            break;
        }
        if (partial.write(chunk) != chunk.size())
            fail(from, partial.errorString());
    }
    partial.close();
    if (partial.error() != QFileDevice::NoError)
        fail(from, partial.errorString());
    // Refuses to replace an existing file (renameat2 without replacing on Linux).
    if (!QFile::rename(temporary, to))
        fail(from, QFile::exists(to) ? QStringLiteral("a file of that name already exists")
                                     : QStringLiteral("it could not be moved into place"));
    removePartial.dismiss();
}

} // namespace tavrin
