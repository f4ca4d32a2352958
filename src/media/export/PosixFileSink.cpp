#include "media/export/PosixFileSink.h"

#include "media/ffmpeg/MediaError.h"

extern "C" {
#include <libavutil/error.h>
}

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

namespace {

constexpr mode_t kFileMode = 0644;

} // namespace

std::unique_ptr<FileSink> openFileSink(const QString& path) {
    return std::make_unique<PosixFileSink>(path);
}

PosixFileSink::PosixFileSink(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    descriptor_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
    if (descriptor_ < 0)
        throw MediaError(MediaError::Kind::writeFailed, avErrorText(AVERROR(errno)));
}

PosixFileSink::~PosixFileSink() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

int PosixFileSink::failed(int error) {
    if (error == ENOSPC || error == EDQUOT)
        ranOutOfSpace_ = true;
    return AVERROR(error);
}

int PosixFileSink::write(const std::uint8_t* data, int size) {
    int written = 0;
    while (written < size) {
        const ssize_t result = ::write(descriptor_, data + written, size - written);
        if (result < 0) {
            if (errno == EINTR)
                continue;
            return failed(errno);
        }
        written += static_cast<int>(result);
    }
    return written;
}

std::int64_t PosixFileSink::seek(std::int64_t offset, int whence) {
    const off_t result = ::lseek(descriptor_, offset, whence);
    return result < 0 ? failed(errno) : result;
}

std::int64_t PosixFileSink::size() {
    struct stat status {};
    return ::fstat(descriptor_, &status) < 0 ? failed(errno) : status.st_size;
}

int PosixFileSink::close() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor >= 0 && ::close(descriptor) < 0 ? failed(errno) : 0;
}

} // namespace tavrin
