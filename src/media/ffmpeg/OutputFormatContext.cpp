/*
 * Muxes encoded packets into a container, through a file it opens itself or an I/O context lent by
 * the caller. Nothing touches the disk until writeHeader, which needs the streams already added
 * and useOutput already called. Whether the file is ours is worked out afresh from the context's
 * flags at each opening and closing, so those flags must not change in between.
 */
#include "media/ffmpeg/OutputFormatContext.h"

#include "media/ffmpeg/CodecContext.h"
#include "media/ffmpeg/Dictionary.h"
#include "media/ffmpeg/MediaError.h"
#include "media/ffmpeg/Packet.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QFileInfo>

namespace tavrin {

namespace {

QByteArray fileURL(const QString& path) {
    return "file:" + QFileInfo(path).absoluteFilePath().toUtf8();
}

// Whether the muxer opens and closes its file itself (not a custom output).
bool ownsFile(const AVFormatContext* context) {
    return !(context->oformat->flags & AVFMT_NOFILE) && !(context->flags & AVFMT_FLAG_CUSTOM_IO);
}

} // namespace

OutputFormatContext OutputFormatContext::create(const QString& path) {
    AVFormatContext* raw = nullptr;
    const QByteArray url = fileURL(path);
    checkAV(avformat_alloc_output_context2(&raw, nullptr, nullptr, url.constData()),
            MediaError::Kind::encodeFailed, "avformat_alloc_output_context2");
    return OutputFormatContext(raw, path);
}

AVStream* OutputFormatContext::addStream(const CodecContext& encoder) {
    AVStream* stream = avformat_new_stream(context_.get(), nullptr);
    if (!stream)
        throw MediaError(MediaError::Kind::encodeFailed, QStringLiteral("avformat_new_stream"));
    checkAV(avcodec_parameters_from_context(stream->codecpar, encoder.get()),
            MediaError::Kind::encodeFailed, "avcodec_parameters_from_context");
    // Only a request: the muxer may replace it while writing the header, so the final value is
    // known after writeHeader.
    stream->time_base = encoder->time_base;
    return stream;
}

void OutputFormatContext::useOutput(AVIOContext* output) {
    context_->pb = output;
    // This flag makes ownsFile answer false, so neither finish() nor the deleter closes the
    // caller's context.
    context_->flags |= AVFMT_FLAG_CUSTOM_IO;
}

void OutputFormatContext::writeHeader(Dictionary& options) {
    if (ownsFile(context_.get())) {
        const QByteArray url = fileURL(path_);
        checkAV(avio_open(&context_->pb, url.constData(), AVIO_FLAG_WRITE),
                MediaError::Kind::encodeFailed, "avio_open");
    }
    checkAV(avformat_write_header(context_.get(), options.address()),
            MediaError::Kind::encodeFailed, "avformat_write_header");
}

void OutputFormatContext::writePacket(Packet& packet, const CodecContext& encoder,
                                      const AVStream* stream) {
    // With an encoder at 1/30 and a stream at 1/15360, a timestamp of 3 becomes 1536, the same
    // tenth of a second.
    av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    // FFmpeg takes over the payload and leaves the packet blank, ready for reuse.
    checkAV(av_interleaved_write_frame(context_.get(), packet.get()),
            MediaError::Kind::encodeFailed, "av_interleaved_write_frame");
}

void OutputFormatContext::finish() {
    checkAV(av_write_trailer(context_.get()), MediaError::Kind::encodeFailed, "av_write_trailer");
    // Closing here rather than in the deleter lets a failed last flush be reported. avio_closep
    // also nulls the pointer, so the deleter's own close then does nothing.
    if (ownsFile(context_.get()))
        checkAV(avio_closep(&context_->pb), MediaError::Kind::encodeFailed, "avio_closep");
}

void OutputFormatContext::Deleter::operator()(AVFormatContext* context) const {
    if (ownsFile(context))
        avio_closep(&context->pb);
    avformat_free_context(context);
}

} // namespace tavrin
