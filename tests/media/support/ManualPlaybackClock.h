#pragma once

#include "media/playback/PlaybackClock.h"

namespace tavrin::fixtures {

// A clock that moves only when a test says so; each move ticks while ticking is on.
class ManualPlaybackClock final : public PlaybackClock {
    Q_OBJECT
public:
    double now() const override { return now_; }
    void startTicking() override { ticking_ = true; }
    void stopTicking() override { ticking_ = false; }

    bool isTicking() const { return ticking_; }
    // Moves the clock on and ticks once.
    void advance(double seconds);
    // Moves the clock on in steps, ticking after each.
    void advance(double seconds, int steps);

private:
    double now_ = 100; // any start: only differences count
    bool ticking_ = false;
};

} // namespace tavrin::fixtures
