/*
 * Notes starts and stops in the shared State without playing anything. A stop counts only while
 * playing, and a new start puts the clock back to zero.
 */
#include "media/support/FakeAudioOutput.h"

namespace tavrin::fixtures {

void FakeAudioOutput::start(std::shared_ptr<SoundSource>, double seconds) {
    state_->starts.append(seconds);
    state_->playing = true;
    state_->played = 0.0;
}

void FakeAudioOutput::stop() {
    if (state_->playing)
        ++state_->stops;
    state_->playing = false;
}

std::optional<double> FakeAudioOutput::playedSeconds() const {
    if (!state_->playing)
        return std::nullopt;
    return state_->played;
}

} // namespace tavrin::fixtures
