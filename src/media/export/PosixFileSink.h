#pragma once

#include "media/export/FileSink.h"

namespace tavrin {

// A local file written with write(2): every error is kept as its errno, so a full volume
// is told apart from any other failure.
class PosixFileSink : public FileSink {
public:
    // Throws MediaError (writeFailed) when the file cannot be created.
    explicit PosixFileSink(const QString& path);
    ~PosixFileSink() override;
    PosixFileSink(const PosixFileSink&) = delete;
    PosixFileSink& operator=(const PosixFileSink&) = delete;

    int write(const std::uint8_t* data, int size) override;
    std::int64_t seek(std::int64_t offset, int whence) override;
    std::int64_t size() override;
    int close() override;
    bool ranOutOfSpace() const override { return ranOutOfSpace_; }

private:
    int failed(int error);

    int descriptor_ = -1;
    bool ranOutOfSpace_ = false;
};

} // namespace tavrin
