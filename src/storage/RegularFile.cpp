#include "storage/RegularFile.h"

#include "storage/FileDescriptor.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {
namespace {

constexpr qint64 kChunkBytes = 1 << 16;

} // namespace

std::optional<QByteArray> readRegularFile(const QString& path, qint64 limit) {
    const FileDescriptor file(::open(QFile::encodeName(path).constData(),
                                     O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!file.isOpen())
        return std::nullopt;
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > limit)
        return std::nullopt;

    QByteArray content;
    content.reserve(static_cast<qsizetype>(status.st_size));
    // The file may grow while it is read: one byte past the limit is enough to refuse it.
    for (;;) {
        const qint64 room = std::min(kChunkBytes, limit + 1 - content.size());
        const qsizetype start = content.size();
        content.resize(start + room);
        const ssize_t got = ::read(file.get(), content.data() + start, static_cast<size_t>(room));
        if (got < 0 && errno == EINTR) {
            content.resize(start);
            continue;
        }
        if (got < 0)
            return std::nullopt;
        content.resize(start + got);
        if (content.size() > limit)
            return std::nullopt;
        if (got == 0)
            return content;
    }
}

} // namespace tavrin
