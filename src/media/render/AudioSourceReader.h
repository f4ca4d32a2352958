#pragma once

#include "media/composition/MediaTime.h"
#include "media/composition/SourceTrack.h"
#include "media/ffmpeg/CodecContext.h"
#include "media/ffmpeg/FormatContext.h"
#include "media/ffmpeg/Frame.h"
#include "media/ffmpeg/Packet.h"
#include "media/ffmpeg/ResampleContext.h"

#include <cstdint>
#include <vector>

namespace tavrin {

// The sound of one audio stream of a file from a given time on, as interleaved float
// stereo at 44.1 kHz: decoded, resampled (mono reaches both channels at unity gain) and
// trimmed so the first sample read is the one at that time. Reads go forward only.
class AudioSourceReader {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    // `from` is on the stream's own clock, the clock composition segments use.
    // Throws MediaError when the file or stream cannot be opened.
    AudioSourceReader(const SourceTrack& track, const MediaTime& from);

    // Writes up to `frames` stereo frames; fewer only where the stream ends.
    int read(float* interleaved, int frames);

private:
    bool refill();
    void start(const AVFrame* first);
    void take(const Frame& converted, int frames);

    FormatContext file_;
    int streamIndex_;
    CodecContext decoder_;
    ResampleContext resampler_;
    Packet packet_;
    Frame decoded_;
    Frame converted_;
    double from_;
    bool started_ = false;
    bool demuxerDrained_ = false;
    bool finished_ = false;
    // Frames still to drop before `from`.
    std::int64_t skip_ = 0;
    std::vector<float> pending_;
    std::size_t pendingStart_ = 0; // in samples
};

} // namespace tavrin
