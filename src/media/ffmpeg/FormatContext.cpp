#include "media/ffmpeg/FormatContext.h"

#include "media/ffmpeg/Dictionary.h"
#include "media/ffmpeg/MediaError.h"
#include "media/ffmpeg/Packet.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QFileInfo>

namespace tavrin {

namespace {

// FFmpeg would otherwise open a text file as a video and follow playlist references.
constexpr char kFormatWhitelist[] = "mov,mp4,m4a,3gp,3g2,mj2,mp3,wav";
constexpr char kProtocolWhitelist[] = "file";
constexpr char kQuickTimeFamily[] = "mov";

// A real picture track, not cover art.
bool isPicture(const AVStream* stream) {
    return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
           !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

} // namespace

FormatContext FormatContext::openFile(const QString& path) {
    Dictionary options{{"format_whitelist", kFormatWhitelist},
                       {"protocol_whitelist", kProtocolWhitelist}};
    // The explicit protocol keeps a colon in a file name from reading as a protocol name.
    const QByteArray url = "file:" + QFileInfo(path).absoluteFilePath().toUtf8();
    AVFormatContext* raw = nullptr;
    const int opened = avformat_open_input(&raw, url.constData(), nullptr, options.address());
    if (opened < 0)
        throw MediaError(MediaError::Kind::cannotOpen, avErrorText(opened));
    FormatContext context(raw);
    // A QuickTime/MP4 header describes every stream; probing further would decode pictures
    // and cost more than the rest of an import. MP3 and WAV need the probe for their length,
    // and MPEG-4 Visual and H.263 pictures leave their size to the decoder.
    if (!QByteArray(raw->iformat->name).contains(kQuickTimeFamily) ||
        context.hasPictureWithoutSize())
        checkAV(avformat_find_stream_info(raw, nullptr), MediaError::Kind::cannotOpen,
                "avformat_find_stream_info");
    return context;
}

bool FormatContext::hasPictureWithoutSize() const {
    for (int i = 0; i < streamCount(); ++i) {
        const AVCodecParameters* parameters = stream(i)->codecpar;
        if (isPicture(stream(i)) && (parameters->width <= 0 || parameters->height <= 0))
            return true;
    }
    return false;
}

AVStream* FormatContext::stream(int index) const {
    return context_->streams[index];
}

int FormatContext::streamCount() const {
    return static_cast<int>(context_->nb_streams);
}

int FormatContext::firstVideoStream() const {
    for (int i = 0; i < streamCount(); ++i) {
        if (isPicture(stream(i)))
            return i;
    }
    return -1;
}

int FormatContext::firstAudioStream() const {
    for (int i = 0; i < streamCount(); ++i) {
        if (stream(i)->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            return i;
    }
    return -1;
}

void FormatContext::keepOnlyStreams(int first, int second) {
    for (int i = 0; i < streamCount(); ++i)
        stream(i)->discard = (i == first || i == second) ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
}

bool FormatContext::readPacket(Packet& packet) {
    packet.unref();
    for (;;) {
        const int result = av_read_frame(context_.get(), packet.get());
        if (result == AVERROR_EOF)
            return false;
        checkAV(result, MediaError::Kind::decodeFailed, "av_read_frame");
        if (stream(packet->stream_index)->discard != AVDISCARD_ALL)
            return true;
        packet.unref();
    }
}

void FormatContext::seekBackward(int streamIndex, std::int64_t timestamp) {
    checkAV(av_seek_frame(context_.get(), streamIndex, timestamp, AVSEEK_FLAG_BACKWARD),
            MediaError::Kind::decodeFailed, "av_seek_frame");
}

void FormatContext::Deleter::operator()(AVFormatContext* context) const {
    avformat_close_input(&context);
}

} // namespace tavrin
