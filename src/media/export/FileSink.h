#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace tavrin {

// Where an export's bytes go. The muxer writes the file through it (the faststart pass
// included), so running out of space is seen wherever it happens, and a test can stand
// in a sink that fails the way a full disk does.
class FileSink {
public:
    virtual ~FileSink() = default;

    // Writes all of the bytes; a negative FFmpeg error code on failure.
    virtual int write(const std::uint8_t* data, int size) = 0;
    // As lseek(2) (SEEK_SET, SEEK_CUR, SEEK_END); the new offset or a negative FFmpeg error.
    virtual std::int64_t seek(std::int64_t offset, int whence) = 0;
    // The file's size in bytes, or a negative FFmpeg error.
    virtual std::int64_t size() = 0;
    // Closes the file; a negative FFmpeg error when the last bytes could not be stored.
    virtual int close() = 0;
    // Whether a write or the close failed because the volume (or the user's quota) is full.
    virtual bool ranOutOfSpace() const = 0;
};

// Creates (or truncates) the file at a path and gives its sink; throws MediaError
// (writeFailed) when it cannot.
using FileSinkFactory = std::function<std::unique_ptr<FileSink>(const QString& path)>;

// The plain local file.
std::unique_ptr<FileSink> openFileSink(const QString& path);

} // namespace tavrin
