#pragma once

#include "media/playback/AudioOutput.h"

namespace tavrin {

// A machine without a sound device: nothing is played and there is no sound clock.
class NullAudioOutput final : public AudioOutput {
public:
    bool hasDevice() const override { return false; }
    void start(std::shared_ptr<SoundSource>, double) override {}
    void stop() override {}
    std::optional<double> playedSeconds() const override { return std::nullopt; }
};

} // namespace tavrin
