/*
 * Encodes a composition into an MP4 file with H.264 pictures and, when it has audio tracks, AAC
 * sound. The constructor does what can fail early: it checks the recordings, plans the memory, and
 * opens the output and the encoders. run() then writes the header, alternates pictures and sound
 * by their position in time, flushes the encoders and closes the file. Both encoders share one
 * packet and one muxer, so encoding and muxing stay in a single loop. A job runs once, because its
 * captions are moved out and its encoders end up flushed.
 */
#include "media/export/ExportJob.h"

#include "media/export/ExportPictureSource.h"
#include "media/ffmpeg/Dictionary.h"
#include "media/ffmpeg/FormatContext.h"
#include "media/ffmpeg/MediaError.h"
#include "media/ffmpeg/Packet.h"
#include "media/import/MediaSource.h"
#include "model/Cancellation.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>

namespace tavrin {

namespace {

// Has to agree with the frame rate set in VideoCompositionService: the frame count, progress and
// encoder below use this constant and do not read the composition's frameDuration.
constexpr int kFramesPerSecond = 30;
constexpr int kKeyFrameInterval = 60;
constexpr int kAudioBitRate = 128000;
// An AAC frame holds 1024 samples per channel, so a full block fills one; the encoder accepts a
// shorter block only as the last.
constexpr int kAudioBlockFrames = 1024;
// Held below 1 because the encoders still have to be flushed and the file finished after the last
// picture.
constexpr double kLastProgress = 0.99;
// x264's speed and quality trade-off; the bit rate is fixed, so a faster preset costs
// little quality at these rates.
constexpr char kX264Preset[] = "veryfast";
// A decoder of recordings up to 720p holds some 20 MB: two cuts may then be decoded at
// once, the next one's recording opening while the cut before is drawn. Larger ones are
// drawn one cut after the other, within the memory bound.
constexpr std::int64_t kSmallRecordingPixels = 1280 * 736;
// How many frames the workers draw ahead of the encoder: with the lookahead's own buffer,
// two keep it fed.
constexpr int kFramesDrawnAhead = 2;
// Absorbs the rounding of a duration that is a whole number of frames.
constexpr double kFrameCountTolerance = 1e-9;

// A started frame counts as a whole one: 2 s gives 60 frames, 2.01 s gives 60.3 and so 61. The
// negated test also turns a NaN duration into 0.
int frameCountOf(double duration) {
    if (!(duration > 0))
        return 0;
    return static_cast<int>(std::ceil(duration * kFramesPerSecond - kFrameCountTolerance));
}

// Every file the composition reads must open and decode, so a job that cannot run fails
// before it writes anything.
void checkSources(const Composition& composition) {
    QSet<QString> checked;
    for (const CompositionTrack& track : composition.tracks) {
        for (const CompositionSegment& segment : track.segments) {
            // Files are remembered by path, so the first track that uses one decides what is
            // checked. The composition service puts video tracks before audio tracks; otherwise a
            // file first seen for its sound would skip the check for a picture.
            if (checked.contains(segment.source.filePath))
                continue;
            const MediaSource source = loadSource(segment.source.filePath);
            if (track.mediaType == MediaType::video && !source.video)
                throw MediaError(MediaError::Kind::noVideo, segment.source.filePath);
            checked.insert(segment.source.filePath);
        }
    }
}

DecoderMemory decoderMemoryOf(const QString& path) {
    const FormatContext file = FormatContext::openFile(path);
    const int stream = file.firstVideoStream();
    if (stream < 0)
        throw MediaError(MediaError::Kind::noVideo, path);
    return DecoderMemory::of(*file.stream(stream)->codecpar);
}

// The recordings each cut (instruction) draws, each once, with what their decoders cost.
QList<ExportMemoryPlan::Cut> cutsOf(const BuiltComposition& composition) {
    std::map<QString, DecoderMemory> memories;
    QList<ExportMemoryPlan::Cut> cuts;
    if (!composition.composition || !composition.videoComposition)
        return cuts;
    for (const VideoInstruction& instruction : composition.videoComposition->instructions) {
        ExportMemoryPlan::Cut cut;
        for (const LayerInstruction& layer : instruction.layers) {
            const CompositionTrack* track = composition.composition->track(layer.trackID);
            if (!track)
                continue;
            for (const CompositionSegment& segment : track->segments) {
                const QString& path = segment.source.filePath;
                // Both ranges are half-open, so a segment that starts at 4 s is not drawn by an
                // instruction that ends at 4 s.
                const bool drawn = segment.target.start < instruction.timeRange.end() &&
                                   instruction.timeRange.start < segment.target.end();
                // A cut with a backdrop draws one recording through two layers; it must not be
                // listed twice in the plan.
                const bool listed = std::any_of(
                    cut.begin(), cut.end(), [&](const auto& each) { return each.first == path; });
                if (!drawn || listed)
                    continue;
                // Looked up by path across the cuts, so a recording used by many is opened here
                // once.
                auto memory = memories.find(path);
                if (memory == memories.end())
                    memory = memories.emplace(path, decoderMemoryOf(path)).first;
                cut.push_back({path, memory->second});
            }
        }
        cuts.push_back(cut);
    }
    return cuts;
}

// The largest stored picture among the recordings, in pixels.
std::int64_t largestPicture(const QList<ExportMemoryPlan::Cut>& cuts) {
    std::int64_t largest = 0;
    for (const ExportMemoryPlan::Cut& cut : cuts) {
        for (const auto& [path, memory] : cut)
            largest = std::max(largest, memory.storedPixels());
    }
    return largest;
}

// 1280 x 720 is 921600 pixels and within the 942080 allowed, giving 2 workers; 1920 x 1080 gives
// 1. The largest recording decides for the entire export.
int workersFor(std::int64_t largestRecordingPixels) {
    return largestRecordingPixels <= kSmallRecordingPixels ? 2 : 1;
}

// Each worker's decoders open with the threading the plan gives their recording, and close
// as soon as a worker gives them back.
std::shared_ptr<VideoSourcePool> decodersFor(const ExportMemoryPlan& plan) {
    // The plan is captured by value because the pool outlives the constructor's local plan.
    return std::make_shared<VideoSourcePool>(
        [plan](const QString& path) {
            const ExportMemoryPlan::Decoding decoding = plan.decodingOf(path);
            return std::make_unique<VideoFrameSource>(path, decoding.threads, decoding.threading);
        },
        0);
}

bool needsGlobalHeader(const OutputFormatContext& muxer) {
    // MP4 keeps the codec setup in its header instead of in the stream, so the encoders must be
    // told before they are opened.
    return muxer.get()->oformat->flags & AVFMT_GLOBALHEADER;
}

CodecContext openVideoEncoder(QSize size, int bitRate, const ExportMemoryPlan::Encoding& encoding,
                              const OutputFormatContext& muxer) {
    CodecContext encoder = CodecContext::createEncoder("libx264");
    AVCodecContext* c = encoder.get();
    // x264 takes 4:2:0 pictures with even width and height only.
    c->width = size.width();
    c->height = size.height();
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, kFramesPerSecond};
    c->framerate = AVRational{kFramesPerSecond, 1};
    c->sample_aspect_ratio = AVRational{1, 1};
    c->bit_rate = bitRate;
    c->gop_size = kKeyFrameInterval;
    // These are tags: they tell players how to read the colours and convert nothing, so the frames
    // must already be BT.709 in limited range.
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_range = AVCOL_RANGE_MPEG;
    if (needsGlobalHeader(muxer))
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const QByteArray x264Parameters = encoding.allParameters().toLatin1();
    Dictionary options{
        {"preset", kX264Preset}, {"profile", "high"}, {"x264-params", x264Parameters.constData()}};
    c->thread_count = encoding.threads;
    encoder.open(options);
    return encoder;
}

CodecContext openAudioEncoder(const OutputFormatContext& muxer) {
    CodecContext encoder = CodecContext::createEncoder("aac");
    AVCodecContext* c = encoder.get();
    // Planar float is what FFmpeg's AAC encoder takes; encodeAudioBlock converts the mixer's
    // interleaved samples to it.
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = AudioMixer::kSampleRate;
    av_channel_layout_default(&c->ch_layout, AudioMixer::kChannels);
    c->bit_rate = kAudioBitRate;
    c->time_base = AVRational{1, AudioMixer::kSampleRate};
    if (needsGlobalHeader(muxer))
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Dictionary options;
    encoder.open(options);
    return encoder;
}

} // namespace

ExportJob::ExportJob(const BuiltComposition& composition, QList<RenderedCaption> captions,
                     const QString& workFile, int videoBitRate,
                     std::function<void(double)> progress, const FileSinkFactory& openSink)
    : duration_(composition.duration), frameCount_(frameCountOf(composition.duration)),
      progress_(std::move(progress)), packet_(std::make_unique<Packet>()),
      audioFrame_(std::make_unique<Frame>()) {
    if (!composition.composition || !composition.videoComposition)
        throw MediaError(MediaError::Kind::encodeFailed, QStringLiteral("empty composition"));
    // The checks and the memory plan come before the sink is opened, so an unreadable recording
    // fails without touching the work file.
    checkSources(*composition.composition);
    const ExportMemoryPlan plan = memoryPlanFor(composition);
    pictureOptions_.workers = plan.cutsAtOnce();
    pictureOptions_.framesAhead = kFramesDrawnAhead;
    pictureOptions_.decoders = decodersFor(plan);
    composition_ = composition;
    captions_ = std::move(captions);
    output_ = std::make_unique<SinkIOContext>(openSink(workFile));
    muxer_.emplace(OutputFormatContext::create(workFile));
    // Attached before the header is written, since the muxer's bytes go through the sink from then
    // on.
    muxer_->useOutput(output_->get());
    videoEncoder_.emplace(
        openVideoEncoder(composition.renderSize.toSize(), videoBitRate, plan.encoding(), *muxer_));
    videoStream_ = muxer_->addStream(*videoEncoder_);
    // Without audio tracks there is no mixer, and write() then treats the sound as finished from
    // the start.
    if (!composition.composition->tracksOfType(MediaType::audio).isEmpty()) {
        mixer_.emplace(composition);
        audioEncoder_.emplace(openAudioEncoder(*muxer_));
        audioStream_ = muxer_->addStream(*audioEncoder_);
    }
}

ExportJob::~ExportJob() = default;

ExportMemoryPlan ExportJob::memoryPlanFor(const BuiltComposition& composition) {
    const QList<ExportMemoryPlan::Cut> cuts = cutsOf(composition);
    return ExportMemoryPlan(cuts, workersFor(largestPicture(cuts)),
                            composition.renderSize.toSize());
}

void ExportJob::run(std::stop_token token) {
    try {
        write(token);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        // A full disk can surface as some other error further up; the sink knows whether space was
        // the cause.
        if (output_->sink().ranOutOfSpace())
            throw DiskFull();
        throw;
    }
}

void ExportJob::write(std::stop_token token) {
    Dictionary options{{"movflags", "+faststart"}};
    muxer_->writeHeader(options);
    ExportPictureSource pictures(composition_, std::move(captions_), frameCount_, pictureOptions_);
    std::int64_t picturesSent = 0;
    bool picturesDone = frameCount_ == 0;
    bool soundDone = !mixer_;
    if (picturesDone)
        drain(*videoEncoder_, videoStream_, 1);
    while (!picturesDone || !soundDone) {
        throwIfCancelled(token);
        // Whichever stream is behind goes next, so the muxer gets them interleaved.
        const bool soundBehind = audioWritten_ * kFramesPerSecond <=
                                 picturesSent * std::int64_t(AudioMixer::kSampleRate);
        if (!soundDone && (picturesDone || soundBehind)) {
            if (!encodeAudioBlock()) {
                soundDone = true;
                drain(*audioEncoder_, audioStream_, kAudioBlockFrames);
            }
            continue;
        }
        std::unique_ptr<Frame> picture = pictures.next();
        if (!picture) {
            picturesDone = true;
            drain(*videoEncoder_, videoStream_, 1);
            continue;
        }
        if (duration_ > 0 && progress_)
            progress_(std::clamp(double((*picture)->pts) / kFramesPerSecond / duration_, 0.0,
                                 kLastProgress));
        // A refusal means the encoder is full: packets must be taken out before the same picture
        // is offered again.
        while (!videoEncoder_->sendFrame(picture->get()))
            writePackets(*videoEncoder_, videoStream_, 1);
        pictures.recycle(std::move(picture));
        writePackets(*videoEncoder_, videoStream_, 1);
        ++picturesSent;
    }
    throwIfCancelled(token);
    // The muxer still writes through the sink while finishing, so the sink is closed afterwards; a
    // failed close fails the export.
    muxer_->finish();
    checkAV(output_->sink().close(), MediaError::Kind::writeFailed, "close");
}

// Mixes and encodes the next block of sound; false when the composition's sound is over.
bool ExportJob::encodeAudioBlock() {
    mixed_.resize(std::size_t(kAudioBlockFrames) * AudioMixer::kChannels);
    const int frames = mixer_->read(mixed_.data(), kAudioBlockFrames);
    if (frames == 0)
        return false;
    Frame& block = *audioFrame_;
    // The frame object is reused. Its old buffers go first, and format, sample count and layout
    // are set before the new ones are allocated because they determine the size.
    block.unref();
    block->format = AV_SAMPLE_FMT_FLTP;
    block->sample_rate = AudioMixer::kSampleRate;
    block->nb_samples = frames;
    av_channel_layout_default(&block->ch_layout, AudioMixer::kChannels);
    block.allocateBuffers();
    for (int channel = 0; channel < AudioMixer::kChannels; ++channel) {
        auto* plane = reinterpret_cast<float*>(block->extended_data[channel]);
        // Splits interleaved samples into planes: with 2 channels, frame 3 of channel 1 comes from
        // index 7.
        for (int i = 0; i < frames; ++i)
            plane[i] = mixed_[std::size_t(i) * AudioMixer::kChannels + channel];
    }
    block->pts = audioWritten_;
    audioWritten_ += frames;
    while (!audioEncoder_->sendFrame(block.get()))
        writePackets(*audioEncoder_, audioStream_, kAudioBlockFrames);
    writePackets(*audioEncoder_, audioStream_, kAudioBlockFrames);
    return true;
}

// A null frame tells the encoder that no more input follows, so it releases the packets it was
// holding back. No further frame may be sent to it afterwards.
void ExportJob::drain(CodecContext& encoder, AVStream* stream, std::int64_t packetDuration) {
    while (!encoder.sendFrame(nullptr))
        writePackets(encoder, stream, packetDuration);
    writePackets(encoder, stream, packetDuration);
}

// Hands every packet the encoder has ready to the muxer, each with its duration (in the
// encoder's time base) so the file's length is exact.
void ExportJob::writePackets(CodecContext& encoder, AVStream* stream, std::int64_t packetDuration) {
    // Stops on any result but ready, whether the encoder wants more input or has been emptied.
    while (encoder.receivePacket(*packet_) == CodecContext::Result::ready) {
        if ((*packet_)->duration <= 0)
            (*packet_)->duration = packetDuration;
        muxer_->writePacket(*packet_, encoder, stream);
    }
}

} // namespace tavrin
