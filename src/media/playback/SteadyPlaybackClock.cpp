#include "media/playback/SteadyPlaybackClock.h"

namespace tavrin {

namespace {
// Well under a frame of 30 fps, so a frame is shown at most this late.
constexpr int kTickIntervalMs = 4;
constexpr double kNanosecondsPerSecond = 1e9;
} // namespace

SteadyPlaybackClock::SteadyPlaybackClock(QObject* parent) : PlaybackClock(parent) {
    elapsed_.start();
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kTickIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &PlaybackClock::ticked);
}

double SteadyPlaybackClock::now() const {
    return double(elapsed_.nsecsElapsed()) / kNanosecondsPerSecond;
}

void SteadyPlaybackClock::startTicking() {
    if (!timer_.isActive())
        timer_.start();
}

void SteadyPlaybackClock::stopTicking() {
    timer_.stop();
}

} // namespace tavrin
