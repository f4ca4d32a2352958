/*
 * Moves the stored time first and emits ticked() afterwards, so slots reading now() see the new
 * time.
 */
#include "media/support/ManualPlaybackClock.h"

namespace tavrin::fixtures {

void ManualPlaybackClock::advance(double seconds) {
    now_ += seconds;
    if (ticking_)
        emit ticked();
}

void ManualPlaybackClock::advance(double seconds, int steps) {
    for (int i = 0; i < steps; ++i)
        advance(seconds / steps);
}

} // namespace tavrin::fixtures
