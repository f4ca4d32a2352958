/*
 * Generates movies and WAV files with FFmpeg from a set of options. A Track pairs an encoder with
 * its muxer stream; pictures are drawn, converted and encoded, while the sound is a computed sine
 * tone. writeMovieFixture() adds the streams, writes the header, feeds whichever track is behind
 * in time until both are used up, then drains the encoders and finishes the file. That order
 * matters, as the muxer needs its streams before the header and the last packets before the end.
 * eraseMediaData() stands apart and works on the raw bytes of a finished file.
 */
#include "media/support/MovieFixture.h"

#include "media/ffmpeg/CodecContext.h"
#include "media/ffmpeg/Dictionary.h"
#include "media/ffmpeg/Frame.h"
#include "media/ffmpeg/MediaError.h"
#include "media/ffmpeg/OutputFormatContext.h"
#include "media/ffmpeg/Packet.h"
#include "media/ffmpeg/ScaleContext.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <optional>
#include <random>
#include <stdexcept>

namespace tavrin::fixtures {

namespace {

constexpr int kAudioBitRate = 128000;
constexpr int kPCMFrameSamples = 1024;
constexpr int kGrainLevels = 24;
constexpr int kGrainTile = 251;
constexpr double kFixed16 = 65536.0;
constexpr std::int32_t kFixed2_30 = 1 << 30;
// Fine enough that flat fixture colours come back within the usual tolerance.
constexpr int kOlderEncoderQuantiser = 2;

// One encoder feeding one stream of the muxer.
struct Track {
    CodecContext encoder;
    AVStream* stream = nullptr;
    std::int64_t next = 0;  // next pts, in the encoder's time base
    std::int64_t total = 0; // frames or samples to write
    bool drained = false;

    // Seconds make tracks with different time bases comparable: frame 30 at 1/30 and sample 48000
    // at 1/48000 both stand at 1.
    double nextSeconds() const { return next * av_q2d(encoder->time_base); }
};

// Takes out whatever the encoder has ready. Encoders may hold frames back, so one frame sent can
// yield no packet or several. The fallback duration is in the encoder's time base: one frame, or
// the samples of an audio frame.
void writePackets(Track& track, OutputFormatContext& output, Packet& packet,
                  std::int64_t fallbackDuration) {
    while (track.encoder.receivePacket(packet) == CodecContext::Result::ready) {
        // Without durations the muxer guesses the last sample's and the movie comes out short.
        if (packet->duration <= 0)
            packet->duration = fallbackDuration;
        output.writePacket(packet, track.encoder, track.stream);
    }
}

void setDisplayRotation(AVStream* stream, int clockwise, int width, int height) {
    // Brings the angle to 0 to 3 quarter turns, negative ones included: -90 gives -1 and then 3,
    // 450 gives 5 and then 1.
    const int turns = ((clockwise / 90) % 4 + 4) % 4;
    if (turns == 0)
        return;
    static constexpr int kCos[] = {1, 0, -1, 0};
    static constexpr int kSin[] = {0, 1, 0, -1};
    // Translations that bring the turned picture back to the origin (y down).
    const double dx[] = {0, static_cast<double>(height), static_cast<double>(width), 0};
    const double dy[] = {0, 0, static_cast<double>(height), static_cast<double>(width)};
    // The memory belongs to the stream, so it is not freed here. It has to be filled in before the
    // header is written.
    auto* matrix = reinterpret_cast<std::int32_t*>(
        av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t)));
    if (!matrix)
        throw MediaError(MediaError::Kind::encodeFailed, QStringLiteral("display matrix"));
    const auto fixed = [](double value) { return static_cast<std::int32_t>(value * kFixed16); };
    // A point maps to x' = a x + c y + tx and y' = b x + d y + ty. One quarter turn gives x' =
    // height - y and y' = x, so the top left corner lands at the top right.
    matrix[0] = fixed(kCos[turns]);
    matrix[1] = fixed(kSin[turns]);
    matrix[2] = 0;
    matrix[3] = fixed(-kSin[turns]);
    matrix[4] = fixed(kCos[turns]);
    matrix[5] = 0;
    matrix[6] = fixed(dx[turns]);
    matrix[7] = fixed(dy[turns]);
    // The last column is in 2.30 fixed point, unlike the others, so 1.0 is 1 << 30 here.
    matrix[8] = kFixed2_30;
}

// H.264 and HEVC, tagged with their colour description.
void openX26x(Track& track, const MovieFixtureOptions& options) {
    AVCodecContext* c = track.encoder.get();
    c->colorspace = static_cast<AVColorSpace>(options.colourMatrix);
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
    // Replaces the limited range set by makeVideoTrack() when full range is asked for.
    c->color_range = options.fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    Dictionary settings{{"preset", "superfast"}};
    const bool hevc = options.videoEncoder == "libx265";
    // Every frame has a new colour, so scene-cut detection would make them all key frames.
    QString parameters =
        options.keyFrameInterval > 0
            ? QStringLiteral("scenecut=0:keyint=%1:min-keyint=%1").arg(options.keyFrameInterval)
            : QString();
    // The parts are joined by colons with none in front: an interval of 10 plus "bframes=0" gives
    // "scenecut=0:keyint=10:min-keyint=10:bframes=0".
    if (!options.encoderParameters.isEmpty())
        parameters += QStringLiteral("%1%2").arg(parameters.isEmpty() ? "" : ":",
                                                 QString::fromLatin1(options.encoderParameters));
    if (hevc) // its banner and statistics would bury the test output
        parameters += QStringLiteral("%1log-level=error").arg(parameters.isEmpty() ? "" : ":");
    const QByteArray parameterText = parameters.toUtf8();
    if (!parameters.isEmpty())
        settings.set(hevc ? "x265-params" : "x264-params", parameterText.constData());
    track.encoder.open(settings);
}

// The older encoders carry no colour description; readers then take the matrix from the
// picture height, as the fixture's own conversion does.
void openOlderEncoder(Track& track, const MovieFixtureOptions& options) {
    AVCodecContext* c = track.encoder.get();
    // Without a bit rate the quantiser is held constant. It is scaled by FF_QP2LAMBDA because
    // global_quality counts in lambda units.
    if (options.videoBitRate <= 0) {
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->global_quality = FF_QP2LAMBDA * kOlderEncoderQuantiser;
    }
    if (options.keyFrameInterval > 0)
        c->gop_size = options.keyFrameInterval;
    Dictionary settings;
    track.encoder.open(settings);
}

Track makeVideoTrack(const MovieFixtureOptions& options, OutputFormatContext& output) {
    Track track{CodecContext::createEncoder(options.videoEncoder.constData())};
    AVCodecContext* c = track.encoder.get();
    c->width = options.width;
    c->height = options.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick per frame lets the frame number serve as the pts: at 30000/1001 fps, frame 30
    // stands at 1.001 s.
    c->time_base = AVRational{options.frameRateDenominator, options.frameRate};
    c->framerate = AVRational{options.frameRate, options.frameRateDenominator};
    c->color_range = AVCOL_RANGE_MPEG;
    if (options.videoBitRate > 0)
        c->bit_rate = options.videoBitRate;
    // Such formats keep the codec headers in the file header instead of in the packets. The
    // encoder has to know this before it is opened.
    if (output.get()->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (options.videoEncoder == "libx264" || options.videoEncoder == "libx265")
        openX26x(track, options);
    else
        openOlderEncoder(track, options);
    // Added after opening, because only then does the encoder have its final parameters, global
    // header included.
    track.stream = output.addStream(track.encoder);
    setDisplayRotation(track.stream, options.clockwiseRotation, options.width, options.height);
    // Rounded to whole frames: 2 s at 30000/1001 fps is 59.94, so 60 frames.
    track.total = std::llround(options.duration * options.frameRate / options.frameRateDenominator);
    return track;
}

Track makeAudioTrack(const MovieFixtureOptions& options, OutputFormatContext& output, bool pcm) {
    Track track{CodecContext::createEncoder(pcm ? "pcm_s16le" : "aac")};
    AVCodecContext* c = track.encoder.get();
    // FFmpeg's AAC encoder takes planar floats, the PCM one interleaved 16-bit samples;
    // encodeAudioFrame() fills either layout.
    c->sample_fmt = pcm ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
    c->sample_rate = options.sampleRate;
    av_channel_layout_default(&c->ch_layout, options.channels);
    // One tick per sample, so the track's next and total count samples.
    c->time_base = AVRational{1, options.sampleRate};
    if (!pcm)
        c->bit_rate = kAudioBitRate;
    if (output.get()->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Dictionary settings;
    track.encoder.open(settings);
    track.stream = output.addStream(track.encoder);
    track.total =
        std::llround(options.audioDuration.value_or(options.duration) * options.sampleRate);
    return track;
}

// Draws each frame into one reused image, so a returned picture holds only until the next call.
// The marker is painted last and therefore stays free of texture and grain. The options are kept
// by reference and must outlive the maker.
class PictureMaker {
public:
    explicit PictureMaker(const MovieFixtureOptions& options)
        : options_(options), image_(options.width, options.height, QImage::Format_RGB32) {}

    const QImage& picture(int index) {
        image_.fill(options_.frameColour(index));
        if (options_.texture)
            addTexture(index);
        if (options_.marker) {
            const int side = fixtureMarkerSize(options_.width, options_.height);
            QPainter painter(&image_);
            painter.fillRect(0, 0, side, side, options_.markerColour);
        }
        return image_;
    }

private:
    void addTexture(int index) {
        {
            // This painter ends with its block, before the grain pass writes to the pixels
            // directly.
            QPainter painter(&image_);
            painter.setRenderHint(QPainter::Antialiasing);
            const double w = options_.width, h = options_.height;
            for (int shape = 0; shape < 6; ++shape) {
                const double phase = index * 0.05 + shape;
                // The hue moves one degree per frame and wraps: shape 2 in frame 250 has hue 370 %
                // 360 = 10.
                painter.setBrush(QColor::fromHsv((shape * 60 + index) % 360, 160, 220, 160));
                painter.setPen(Qt::NoPen);
                painter.drawEllipse(QPointF(w * (0.5 + 0.4 * std::sin(phase)),
                                            h * (0.5 + 0.4 * std::cos(phase * 1.3))),
                                    w * 0.12, h * 0.18);
            }
        }
        // Grain from a fixed noise tile, shifted every frame.
        if (grain_.isEmpty()) {
            // Filled once, from a generator with a fixed seed, so the same options give the same
            // grain on each run. The values go from -12 to 11.
            grain_.resize(kGrainTile * kGrainTile);
            for (int& value : grain_)
                value = static_cast<int>(random_() % kGrainLevels) - kGrainLevels / 2;
        }
        for (int y = 0; y < image_.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
            // Rows and columns wrap around the tile: in frame 40, picture row 0 reads tile row 280
            // % 251 = 29 and starts at column 520 % 251 = 18.
            const int* row = grain_.constData() + ((y + index * 7) % kGrainTile) * kGrainTile;
            for (int x = 0; x < image_.width(); ++x) {
                const int grain = row[(x + index * 13) % kGrainTile];
                const QRgb pixel = line[x];
                // Clamped because a channel near its limit would otherwise spill over: 250 + 11
                // has to stay at 255.
                line[x] = qRgb(std::clamp(qRed(pixel) + grain, 0, 255),
                               std::clamp(qGreen(pixel) + grain, 0, 255),
                               std::clamp(qBlue(pixel) + grain, 0, 255));
            }
        }
    }

    const MovieFixtureOptions& options_;
    QImage image_;
    std::minstd_rand random_{7};
    QList<int> grain_;
};

void encodeVideoFrame(Track& track, PictureMaker& maker, ScaleContext& scaler, Frame& frame) {
    AVCodecContext* c = track.encoder.get();
    // New buffers are allocated for each frame, since the encoder may still hold references to the
    // previous ones.
    frame.unref();
    frame->format = c->pix_fmt;
    frame->width = c->width;
    frame->height = c->height;
    frame->colorspace = c->colorspace;
    frame->color_range = c->color_range;
    frame.allocateBuffers();
    scaler.convert(maker.picture(static_cast<int>(track.next)), frame.get());
    // The number that chose the picture is also its pts, so it may only move on after the drawing.
    frame->pts = track.next++;
    track.encoder.sendFrame(frame.get());
}

void encodeAudioFrame(Track& track, const MovieFixtureOptions& options, Frame& frame) {
    AVCodecContext* c = track.encoder.get();
    // PCM encoders report a frame size of 0 and take any count, so a fixed one is used for them.
    const int capacity = c->frame_size > 0 ? c->frame_size : kPCMFrameSamples;
    // The last frame may be shorter: 48000 samples in frames of 1024 leave 896 for the 47th.
    const int count = static_cast<int>(std::min<std::int64_t>(capacity, track.total - track.next));
    frame.unref();
    frame->format = c->sample_fmt;
    frame->sample_rate = c->sample_rate;
    frame->nb_samples = count;
    av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
    frame.allocateBuffers();
    for (int i = 0; i < count; ++i) {
        // Time counts from the start of the track, not of the frame, so the tone runs on without a
        // jump between frames.
        const double t = static_cast<double>(track.next + i) / options.sampleRate;
        const double value =
            options.toneAmplitude * std::sin(2 * std::numbers::pi * options.toneFrequency * t);
        for (int channel = 0; channel < options.channels; ++channel) {
            // Planar floats have one plane per channel. The 16-bit samples alternate in a single
            // plane: in stereo, sample 5 of the second channel is at index 5 * 2 + 1 = 11. Each
            // channel gets the same tone.
            if (c->sample_fmt == AV_SAMPLE_FMT_FLTP)
                reinterpret_cast<float*>(frame->extended_data[channel])[i] =
                    static_cast<float>(value);
            else
                reinterpret_cast<std::int16_t*>(frame->data[0])[i * options.channels + channel] =
                    static_cast<std::int16_t>(std::lround(value * 32767));
        }
    }
    frame->pts = track.next;
    track.next += count;
    track.encoder.sendFrame(frame.get());
}

constexpr int kCoverSide = 32;

// No encoder stands behind this stream, so its codec parameters are filled in by hand. The
// disposition marks it as an attached picture rather than a playable track.
AVStream* addCoverStream(OutputFormatContext& output) {
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    if (!stream)
        throw MediaError(MediaError::Kind::encodeFailed, QStringLiteral("cover stream"));
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    stream->codecpar->codec_id = AV_CODEC_ID_PNG;
    stream->codecpar->width = kCoverSide;
    stream->codecpar->height = kCoverSide;
    stream->disposition |= AV_DISPOSITION_ATTACHED_PIC;
    stream->time_base = AVRational{1, 90000};
    return stream;
}

void writeCover(OutputFormatContext& output, AVStream* stream) {
    QImage cover(kCoverSide, kCoverSide, QImage::Format_RGB32);
    cover.fill(QColor(20, 120, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    cover.save(&buffer, "PNG");
    Packet packet;
    checkAV(av_new_packet(packet.get(), static_cast<int>(png.size())),
            MediaError::Kind::encodeFailed, "av_new_packet");
    // The PNG file's bytes are the packet's payload as they stand, with no further encoding.
    std::memcpy(packet->data, png.constData(), static_cast<std::size_t>(png.size()));
    packet->stream_index = stream->index;
    packet->flags |= AV_PKT_FLAG_KEY;
    checkAV(av_interleaved_write_frame(output.get(), packet.get()), MediaError::Kind::encodeFailed,
            "av_interleaved_write_frame");
}

void drain(Track& track, OutputFormatContext& output, Packet& packet, std::int64_t duration) {
    if (track.drained)
        return;
    // A null frame tells the encoder that the input is over, and it then gives out the frames it
    // held back. It takes no new frames after that.
    track.encoder.sendFrame(nullptr);
    writePackets(track, output, packet, duration);
    track.drained = true;
}

} // namespace

// Zeroes the contents of the mdat boxes and leaves headers and length alone, so the index still
// points at the same places but finds no usable samples there.
void eraseMediaData(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        throw std::runtime_error("cannot open fixture");
    QByteArray data = file.readAll();
    // Top-level boxes: a 32-bit big-endian size, then the four-letter type.
    for (qsizetype offset = 0; offset + 8 <= data.size();) {
        const auto byte = [&data](qsizetype i) { return static_cast<quint32>(quint8(data[i])); };
        const quint32 size =
            byte(offset) << 24 | byte(offset + 1) << 16 | byte(offset + 2) << 8 | byte(offset + 3);
        // A smaller size cannot cover its own header, and 0 would keep the walk on the spot. The
        // special sizes 0 and 1 end it here too, leaving that box and those after it unchanged.
        if (size < 8)
            break;
        if (data.mid(offset + 4, 4) == "mdat")
            std::fill(data.begin() + offset + 8, data.begin() + offset + size, '\0');
        offset += size;
    }
    // Reading left the position at the end. The data has kept its length, so writing from the
    // start replaces the whole file.
    file.seek(0);
    file.write(data);
}

// A quarter of the shorter side, rounded down to an even number and at least 2: 540 x 960 gives
// 135 and then 134. Even sides line up with the 2 x 2 pixel blocks that share chroma in YUV 4:2:0.
int fixtureMarkerSize(int width, int height) {
    return std::max(2, (std::min(width, height) / 4) & ~1);
}

void writeMovieFixture(const QString& path, const MovieFixtureOptions& options) {
    // The encoders' chatter would bury the test output.
    av_log_set_level(AV_LOG_ERROR);
    // The suffix alone decides: a WAV file gets sound even when the options turn it off, and no
    // video track.
    const bool pcm =
        QFileInfo(path).suffix().compare(QStringLiteral("wav"), Qt::CaseInsensitive) == 0;
    OutputFormatContext output = OutputFormatContext::create(path);
    std::optional<Track> video;
    std::optional<Track> audio;
    if (options.video && !pcm)
        video.emplace(makeVideoTrack(options, output));
    if (options.audio || pcm)
        audio.emplace(makeAudioTrack(options, output, pcm));
    AVStream* cover = options.coverArt ? addCoverStream(output) : nullptr;
    Dictionary muxerOptions;
    // This flag makes the muxer move the index in front of the media data when it finishes.
    if (options.indexFirst)
        muxerOptions = Dictionary{{"movflags", "+faststart"}};
    output.writeHeader(muxerOptions);
    if (cover)
        writeCover(output, cover);

    PictureMaker maker(options);
    ScaleContext scaler;
    Frame frame;
    Packet packet;
    const std::int64_t audioFrameSamples =
        audio && (*audio).encoder->frame_size > 0 ? (*audio).encoder->frame_size : kPCMFrameSamples;
    for (;;) {
        const bool videoLeft = video && video->next < video->total;
        const bool audioLeft = audio && audio->next < audio->total;
        if (!videoLeft && !audioLeft)
            break;
        // Feed whichever track is behind, so the muxer receives them interleaved.
        if (videoLeft && (!audioLeft || video->nextSeconds() <= audio->nextSeconds())) {
            // Ties go to video, so it starts. At 30 fps and 48 kHz, two audio frames of 1024
            // samples follow, taking the sound to 0.043 s, before video at 0.033 s is behind
            // again.
            encodeVideoFrame(*video, maker, scaler, frame);
            writePackets(*video, output, packet, 1);
        } else {
            encodeAudioFrame(*audio, options, frame);
            writePackets(*audio, output, packet, audioFrameSamples);
        }
    }
    // Encoders with B-frames or lookahead still hold frames here, and their packets must reach the
    // muxer before finish().
    if (video)
        drain(*video, output, packet, 1);
    if (audio)
        drain(*audio, output, packet, audioFrameSamples);
    output.finish();
}

} // namespace tavrin::fixtures
