#include "media/export/SinkIOContext.h"

#include "media/ffmpeg/MediaError.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/mem.h>
}

namespace tavrin {

namespace {

constexpr int kBufferBytes = 1 << 16;

int writeBytes(void* opaque, std::uint8_t* data, int size) {
    return static_cast<FileSink*>(opaque)->write(data, size);
}

std::int64_t seekTo(void* opaque, std::int64_t offset, int whence) {
    auto* sink = static_cast<FileSink*>(opaque);
    if (whence & AVSEEK_SIZE)
        return sink->size();
    return sink->seek(offset, whence & ~AVSEEK_FORCE);
}

} // namespace

SinkIOContext::SinkIOContext(std::unique_ptr<FileSink> sink) : sink_(std::move(sink)) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    if (buffer)
        context_ =
            avio_alloc_context(buffer, kBufferBytes, 1, sink_.get(), nullptr, writeBytes, seekTo);
    if (!context_) {
        av_free(buffer);
        throw MediaError(MediaError::Kind::writeFailed, QStringLiteral("avio_alloc_context"));
    }
}

SinkIOContext::~SinkIOContext() {
    av_freep(&context_->buffer);
    avio_context_free(&context_);
}

} // namespace tavrin
