#pragma once

#include "media/export/FileSink.h"

#include <memory>

struct AVIOContext;

namespace tavrin {

// Owner of an FFmpeg I/O context that writes through a FileSink, for a muxer set to
// custom I/O.
class SinkIOContext {
public:
    // Throws MediaError (writeFailed) when FFmpeg cannot allocate.
    explicit SinkIOContext(std::unique_ptr<FileSink> sink);
    ~SinkIOContext();
    SinkIOContext(const SinkIOContext&) = delete;
    SinkIOContext& operator=(const SinkIOContext&) = delete;

    AVIOContext* get() const { return context_; }
    FileSink& sink() const { return *sink_; }

private:
    std::unique_ptr<FileSink> sink_;
    AVIOContext* context_ = nullptr;
};

} // namespace tavrin
