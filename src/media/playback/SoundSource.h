#pragma once

#include <vector>

namespace tavrin {

// Sound as the preview plays it: float stereo at 44.1 kHz, samples interleaved left, right.
// One thread at a time; reads usually follow each other, so a source may decode ahead.
class SoundSource {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    virtual ~SoundSource() = default;

    // frameCount sample frames starting at `seconds`; fewer only where the sound ends, none
    // after it. May throw; the sound then ends there.
    virtual std::vector<float> samples(double seconds, int frameCount) = 0;
};

} // namespace tavrin
