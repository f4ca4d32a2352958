#include "media/import/AudioExtraction.h"

#include "media/ffmpeg/CodecContext.h"
#include "media/ffmpeg/Dictionary.h"
#include "media/ffmpeg/FormatContext.h"
#include "media/ffmpeg/Frame.h"
#include "media/ffmpeg/MediaError.h"
#include "media/ffmpeg/OutputFormatContext.h"
#include "media/ffmpeg/Packet.h"
#include "media/ffmpeg/ResampleContext.h"
#include "model/Cancellation.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
}

#include <QFile>

#include <algorithm>
#include <memory>
#include <optional>

namespace tavrin {
namespace {

constexpr int kMaxChannels = 2;
constexpr int kFallbackSampleRate = 48000;
constexpr int64_t kBitRate = 128000;

// Holds converted samples until there are enough for one AAC frame.
class SampleQueue {
public:
    SampleQueue(AVSampleFormat format, int channels)
        : fifo_(av_audio_fifo_alloc(format, channels, 1)) {
        if (!fifo_)
            throw MediaError(MediaError::Kind::encodeFailed, QStringLiteral("av_audio_fifo_alloc"));
    }

    int size() const { return av_audio_fifo_size(fifo_.get()); }

    void push(const AVFrame* frame) {
        checkAV(av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(frame->extended_data),
                                    frame->nb_samples),
                MediaError::Kind::encodeFailed, "av_audio_fifo_write");
    }

    // Fills frame, whose format is already described, with up to count samples.
    void pop(Frame& frame, int count) {
        frame->nb_samples = count;
        frame.allocateBuffers();
        checkAV(
            av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame->extended_data), count),
            MediaError::Kind::encodeFailed, "av_audio_fifo_read");
    }

private:
    struct Deleter {
        void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
    };
    std::unique_ptr<AVAudioFifo, Deleter> fifo_;
};

int supportedSampleRate(const AVCodec* codec, int wanted) {
    for (const int* rate = codec->supported_samplerates; rate && *rate; ++rate) {
        if (*rate == wanted)
            return wanted;
    }
    return kFallbackSampleRate;
}

// An AAC track is copied as it is when it carries its decoder setup (as MPEG-4 files do).
bool copyable(const AVStream* stream) {
    return stream->codecpar->codec_id == AV_CODEC_ID_AAC && stream->codecpar->extradata_size > 0;
}

void copyTrack(FormatContext& input, int index, OutputFormatContext& output,
               const std::stop_token& token) {
    const AVStream* source = input.stream(index);
    AVStream* target = avformat_new_stream(output.get(), nullptr);
    if (!target)
        throw MediaError(MediaError::Kind::encodeFailed, QStringLiteral("avformat_new_stream"));
    checkAV(avcodec_parameters_copy(target->codecpar, source->codecpar),
            MediaError::Kind::encodeFailed, "avcodec_parameters_copy");
    target->codecpar->codec_tag = 0;
    target->time_base = source->time_base;
    Dictionary options;
    output.writeHeader(options);

    Packet packet;
    while (input.readPacket(packet)) {
        throwIfCancelled(token);
        av_packet_rescale_ts(packet.get(), source->time_base, target->time_base);
        packet->stream_index = target->index;
        packet->pos = -1;
        checkAV(av_interleaved_write_frame(output.get(), packet.get()),
                MediaError::Kind::encodeFailed, "av_interleaved_write_frame");
    }
}

// Decodes the track, converts it to the encoder's layout and rate, and encodes it as AAC in
// frames of the encoder's size.
class Transcoder {
public:
    Transcoder(FormatContext& input, int index, OutputFormatContext& output)
        : input_(input), decoder_(CodecContext::openDecoder(input.stream(index))),
          encoder_(CodecContext::createEncoder("aac")), output_(output) {
        const int channels = std::clamp(decoder_->ch_layout.nb_channels, 1, kMaxChannels);
        const int rate = supportedSampleRate(encoder_->codec, decoder_->sample_rate);
        av_channel_layout_default(&encoder_->ch_layout, channels);
        encoder_->sample_rate = rate;
        encoder_->sample_fmt = AV_SAMPLE_FMT_FLTP;
        encoder_->bit_rate = kBitRate;
        encoder_->time_base = AVRational{1, rate};
        if (output.get()->oformat->flags & AVFMT_GLOBALHEADER)
            encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        Dictionary encoderOptions;
        encoder_.open(encoderOptions);
        stream_ = output.addStream(encoder_);
        resampler_.emplace(channels, rate, AV_SAMPLE_FMT_FLTP);
        queue_.emplace(AV_SAMPLE_FMT_FLTP, channels);
    }

    void run(const std::stop_token& token) {
        Dictionary muxerOptions;
        output_.writeHeader(muxerOptions);
        Packet packet;
        while (input_.readPacket(packet)) {
            throwIfCancelled(token);
            decode(packet.get());
        }
        decode(nullptr);
        queueConverted(nullptr);
        encodeQueued(true);
        encode(nullptr);
    }

private:
    void decode(const AVPacket* packet) {
        while (!decoder_.sendPacket(packet))
            receiveDecoded();
        receiveDecoded();
    }

    void receiveDecoded() {
        while (decoder_.receiveFrame(decoded_) == CodecContext::Result::ready) {
            queueConverted(decoded_.get());
            decoded_.unref();
            encodeQueued(false);
        }
    }

    // A null input drains what the resampler still holds.
    void queueConverted(const AVFrame* input) {
        if (resampler_->convert(input, converted_) > 0)
            queue_->push(converted_.get());
    }

    // Encodes whole frames; at the end also the last, shorter one.
    void encodeQueued(bool atEnd) {
        const int frameSize = encoder_->frame_size;
        while (queue_->size() >= frameSize || (atEnd && queue_->size() > 0)) {
            chunk_.unref();
            chunk_->format = encoder_->sample_fmt;
            chunk_->sample_rate = encoder_->sample_rate;
            checkAV(av_channel_layout_copy(&chunk_->ch_layout, &encoder_->ch_layout),
                    MediaError::Kind::encodeFailed, "av_channel_layout_copy");
            queue_->pop(chunk_, std::min(frameSize, queue_->size()));
            chunk_->pts = nextPts_;
            nextPts_ += chunk_->nb_samples;
            encode(chunk_.get());
        }
    }

    // A null frame drains the encoder.
    void encode(const AVFrame* frame) {
        while (!encoder_.sendFrame(frame))
            writeEncoded();
        writeEncoded();
    }

    void writeEncoded() {
        while (encoder_.receivePacket(encoded_) == CodecContext::Result::ready)
            output_.writePacket(encoded_, encoder_, stream_);
    }

    FormatContext& input_;
    CodecContext decoder_;
    CodecContext encoder_;
    OutputFormatContext& output_;
    AVStream* stream_ = nullptr;
    std::optional<ResampleContext> resampler_;
    std::optional<SampleQueue> queue_;
    Frame decoded_;
    Frame converted_;
    Frame chunk_;
    Packet encoded_;
    int64_t nextPts_ = 0;
};

void writeM4A(FormatContext& input, int index, const QString& outputPath,
              const std::stop_token& token) {
    OutputFormatContext output = OutputFormatContext::create(outputPath);
    if (copyable(input.stream(index)))
        copyTrack(input, index, output, token);
    else
        Transcoder(input, index, output).run(token);
    output.finish();
}

} // namespace

void extractAudio(const QString& videoPath, const QString& outputPath, std::stop_token token) {
    std::optional<FormatContext> input;
    try {
        input.emplace(FormatContext::openFile(videoPath));
    } catch (const MediaError& error) {
        // A recording that cannot be read gives no sound to listen to.
        throw MediaError(MediaError::Kind::noAudio, error.detail());
    }
    const int index = input->firstAudioStream();
    if (index < 0)
        throw MediaError(MediaError::Kind::noAudio, videoPath);
    input->keepOnlyStreams(index);

    QFile::remove(outputPath);
    try {
        writeM4A(*input, index, outputPath, token);
    } catch (const Cancelled&) {
        throw;
    } catch (const MediaError& error) {
        throw MediaError(MediaError::Kind::writeFailed, error.detail());
    } catch (...) {
        throw MediaError(MediaError::Kind::writeFailed, outputPath);
    }
}

} // namespace tavrin
