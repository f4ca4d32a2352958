/*
 * Allocates, empties and frees an AVFrame, throwing MediaError when FFmpeg reports a failure.
 */
#include "media/ffmpeg/Frame.h"

#include "media/ffmpeg/MediaError.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace tavrin {

Frame::Frame() : frame_(av_frame_alloc()) {
    if (!frame_)
        throw MediaError(MediaError::Kind::decodeFailed, QStringLiteral("av_frame_alloc"));
}

void Frame::unref() {
    av_frame_unref(frame_.get());
}

void Frame::allocateBuffers() {
    // Alignment 0 lets FFmpeg pick one that suits the CPU's vector instructions.
    checkAV(av_frame_get_buffer(frame_.get(), 0), MediaError::Kind::encodeFailed,
            "av_frame_get_buffer");
}

void Frame::Deleter::operator()(AVFrame* frame) const {
    av_frame_free(&frame);
}

} // namespace tavrin
