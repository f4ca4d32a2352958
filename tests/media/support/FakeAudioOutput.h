#pragma once

#include "media/playback/AudioOutput.h"

#include <QList>

namespace tavrin::fixtures {

// A sound device whose clock a test sets by hand; it records what it was asked to play.
class FakeAudioOutput final : public AudioOutput {
public:
    struct State {
        QList<double> starts; // the seconds of each start
        int stops = 0;
        bool playing = false;
        // What playedSeconds answers while playing.
        std::optional<double> played = 0.0;
    };

    // The state stays readable after the player that owns the output is gone.
    explicit FakeAudioOutput(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool hasDevice() const override { return true; }
    void start(std::shared_ptr<SoundSource>, double seconds) override;
    void stop() override;
    std::optional<double> playedSeconds() const override;

private:
    std::shared_ptr<State> state_;
};

} // namespace tavrin::fixtures
