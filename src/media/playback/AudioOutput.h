#pragma once

#include "media/playback/SoundSource.h"

#include <memory>
#include <optional>

namespace tavrin {

// Where played sound goes: the sound device, or nowhere on a machine without one. Its
// position is the clock the preview follows while it plays sound. Main thread only.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Without a device nothing is played, and callers need not make any sound at all.
    virtual bool hasDevice() const = 0;
    // Plays the source from `seconds`, replacing whatever played before.
    virtual void start(std::shared_ptr<SoundSource> source, double seconds) = 0;
    virtual void stop() = 0;
    // Seconds of the started sound the device has played so far: 0 while it is still
    // getting ready, none when nothing plays any more (stopped, ended or failed).
    virtual std::optional<double> playedSeconds() const = 0;
};

// The default sound device's output, or one that plays nothing when there is no device.
std::unique_ptr<AudioOutput> makeAudioOutput();

} // namespace tavrin
