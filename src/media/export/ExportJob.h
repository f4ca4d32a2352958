#pragma once

#include "media/composition/BuiltComposition.h"
#include "media/export/ExportMemoryPlan.h"
#include "media/export/ExportPictureSource.h"
#include "media/export/FileSink.h"
#include "media/export/SinkIOContext.h"
#include "media/ffmpeg/CodecContext.h"
#include "media/ffmpeg/Frame.h"
#include "media/ffmpeg/OutputFormatContext.h"
#include "media/render/AudioMixer.h"
#include "media/render/RenderedCaption.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>

struct AVStream;

namespace tavrin {

class Packet;

// Writes one MP4 file from one composition: its frames from 0 to ceil(duration x 30) - 1,
// 1/30 s apart, with the captions burned in, as H.264 High (BT.709, yuv420p) at the given
// average bit rate with a key frame at least every 60 frames, and its sound, when it has
// any, as AAC 128 kb/s 44.1 kHz stereo; the index goes before the media (faststart) and
// every packet carries its duration. Pictures are drawn a few frames ahead by workers of
// their own, straight in the encoder's format; the calling thread encodes and interleaves
// sound and picture into the muxer. Single use: make it, run it once, drop it.
class ExportJob {
public:
    // The sink ran out of space somewhere in the write (the faststart pass included).
    class DiskFull : public std::runtime_error {
    public:
        DiskFull() : std::runtime_error("no space left for the export") {}
    };

    // Opens every source, the encoders and the work file. Throws MediaError when any of
    // them cannot be set up.
    ExportJob(const BuiltComposition& composition, QList<RenderedCaption> captions,
              const QString& workFile, int videoBitRate, std::function<void(double)> progress,
              const FileSinkFactory& openSink = openFileSink);
    ~ExportJob();

    bool hasAudio() const { return audioEncoder_.has_value(); }

    // How an export of the composition shares its memory between the decoders and the
    // encoder. Throws MediaError when a recording cannot be opened.
    static ExportMemoryPlan memoryPlanFor(const BuiltComposition& composition);

    // Writes the whole file. Progress goes up to 0.99 as frames are encoded (from this
    // thread), never to 1. Throws Cancelled when the token is triggered (checked before
    // every frame), DiskFull when the sink ran out of space, MediaError otherwise.
    void run(std::stop_token token);

private:
    void write(std::stop_token token);
    bool encodeAudioBlock();
    void drain(CodecContext& encoder, AVStream* stream, std::int64_t packetDuration);
    void writePackets(CodecContext& encoder, AVStream* stream, std::int64_t packetDuration);

    double duration_;
    int frameCount_;
    std::function<void(double)> progress_;
    BuiltComposition composition_;
    QList<RenderedCaption> captions_;
    ExportPictureSource::Options pictureOptions_;
    std::optional<AudioMixer> mixer_;
    // Declared before the muxer, which writes through it until it is gone.
    std::unique_ptr<SinkIOContext> output_;
    std::optional<OutputFormatContext> muxer_;
    std::optional<CodecContext> videoEncoder_;
    AVStream* videoStream_ = nullptr;
    std::optional<CodecContext> audioEncoder_;
    AVStream* audioStream_ = nullptr;
    std::unique_ptr<Packet> packet_;
    std::unique_ptr<Frame> audioFrame_;
    std::vector<float> mixed_;
    std::int64_t audioWritten_ = 0;
};

} // namespace tavrin
