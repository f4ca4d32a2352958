#pragma once

#include "media/composition/BuiltComposition.h"
#include "media/render/AudioSourceReader.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tavrin {

// The sound of a composition as interleaved float stereo at 44.1 kHz: every audio track
// at its mix volume, added up and clamped to -1 ... 1, silence where no track sounds.
// Reading in order decodes each source once; seek() moves anywhere. One thread at a time;
// the export and the preview each own one.
class AudioMixer {
public:
    static constexpr int kSampleRate = AudioSourceReader::kSampleRate;
    static constexpr int kChannels = AudioSourceReader::kChannels;

    explicit AudioMixer(BuiltComposition composition);

    // Whether the composition has any audio track.
    bool hasSound() const { return !tracks_.empty(); }
    // The composition's length in frames (one frame is one sample per channel).
    std::int64_t totalFrames() const { return totalFrames_; }
    std::int64_t position() const { return position_; }

    // The next read starts at `seconds`, clamped to the composition.
    void seek(double seconds);
    // Writes up to `frames` frames from the position on and moves past them; fewer only
    // at the end of the composition. Throws MediaError when a source cannot be read.
    int read(float* interleaved, int frames);

private:
    struct TrackReader {
        const CompositionTrack* track = nullptr;
        float volume = 1;
        // The segment the reader belongs to, and the composition frame it reads next.
        const CompositionSegment* segment = nullptr;
        std::unique_ptr<AudioSourceReader> reader;
        std::int64_t next = -1;
    };

    void addTrack(TrackReader& track, float* interleaved, int frames);

    BuiltComposition composition_;
    std::vector<TrackReader> tracks_;
    std::int64_t totalFrames_ = 0;
    std::int64_t position_ = 0;
    std::vector<float> scratch_;
};

} // namespace tavrin
