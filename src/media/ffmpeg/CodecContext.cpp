#include "media/ffmpeg/CodecContext.h"

#include "media/ffmpeg/Dictionary.h"
#include "media/ffmpeg/Frame.h"
#include "media/ffmpeg/MediaError.h"
#include "media/ffmpeg/Packet.h"
#include "media/ffmpeg/SequenceHeader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace tavrin {

namespace {

CodecContext::Result outcome(int result, MediaError::Kind kind, const char* call) {
    if (result == AVERROR(EAGAIN))
        return CodecContext::Result::needsInput;
    if (result == AVERROR_EOF)
        return CodecContext::Result::finished;
    checkAV(result, kind, call);
    return CodecContext::Result::ready;
}

bool accepted(int result, MediaError::Kind kind, const char* call) {
    if (result == AVERROR(EAGAIN))
        return false;
    checkAV(result, kind, call);
    return true;
}

int threadTypeFor(const AVStream* stream, CodecContext::Threading threading) {
    switch (threading) {
    case CodecContext::Threading::frames:
        break;
    case CodecContext::Threading::slices:
        return FF_THREAD_SLICE;
    case CodecContext::Threading::wavefrontsElseFrames:
        if (SequenceHeader::of(*stream->codecpar).wavefrontRows.value_or(false))
            return FF_THREAD_SLICE;
        break;
    }
    return FF_THREAD_FRAME | FF_THREAD_SLICE;
}

} // namespace

CodecContext CodecContext::openDecoder(const AVStream* stream, int threadCount,
                                       Threading threading) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        throw MediaError(MediaError::Kind::decodeFailed,
                         QStringLiteral("no decoder for %1")
                             .arg(QLatin1String(avcodec_get_name(stream->codecpar->codec_id))));
    CodecContext context(avcodec_alloc_context3(codec));
    if (!context.context_)
        throw MediaError(MediaError::Kind::decodeFailed, QStringLiteral("avcodec_alloc_context3"));
    checkAV(avcodec_parameters_to_context(context.get(), stream->codecpar),
            MediaError::Kind::decodeFailed, "avcodec_parameters_to_context");
    context->pkt_timebase = stream->time_base;
    context->thread_count = threadCount;
    context->thread_type = threadTypeFor(stream, threading);
    checkAV(avcodec_open2(context.get(), codec, nullptr), MediaError::Kind::decodeFailed,
            "avcodec_open2");
    return context;
}

CodecContext CodecContext::createEncoder(const char* name) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec)
        throw MediaError(MediaError::Kind::encodeFailed,
                         QStringLiteral("no encoder %1").arg(QLatin1String(name)));
    CodecContext context(avcodec_alloc_context3(codec));
    if (!context.context_)
        throw MediaError(MediaError::Kind::encodeFailed, QStringLiteral("avcodec_alloc_context3"));
    return context;
}

void CodecContext::open(Dictionary& options) {
    checkAV(avcodec_open2(context_.get(), context_->codec, options.address()),
            MediaError::Kind::encodeFailed, "avcodec_open2");
}

bool CodecContext::sendPacket(const AVPacket* packet) {
    const int result = avcodec_send_packet(context_.get(), packet);
    // A damaged packet is dropped; the decoder conceals it and goes on.
    if (result == AVERROR_INVALIDDATA)
        return true;
    return accepted(result, MediaError::Kind::decodeFailed, "avcodec_send_packet");
}

CodecContext::Result CodecContext::receiveFrame(Frame& frame) {
    const int result = avcodec_receive_frame(context_.get(), frame.get());
    // A picture that failed to decode is skipped like a dropped packet.
    if (result == AVERROR_INVALIDDATA)
        return Result::needsInput;
    return outcome(result, MediaError::Kind::decodeFailed, "avcodec_receive_frame");
}

bool CodecContext::sendFrame(const AVFrame* frame) {
    return accepted(avcodec_send_frame(context_.get(), frame), MediaError::Kind::encodeFailed,
                    "avcodec_send_frame");
}

CodecContext::Result CodecContext::receivePacket(Packet& packet) {
    return outcome(avcodec_receive_packet(context_.get(), packet.get()),
                   MediaError::Kind::encodeFailed, "avcodec_receive_packet");
}

void CodecContext::flush() {
    avcodec_flush_buffers(context_.get());
}

void CodecContext::Deleter::operator()(AVCodecContext* context) const {
    avcodec_free_context(&context);
}

} // namespace tavrin
