#pragma once

#include <chrono>
#include <functional>

namespace tavrin {

// Times the waits the studio makes on purpose, such as the autosave after a run of edits:
// the event loop's own timers in the application; tests move a manual one on themselves.
// Main thread only.
class DelayTimer {
public:
    virtual ~DelayTimer() = default;

    // Calls `done` on the main thread once `duration` has passed, never from within this call.
    virtual void start(std::chrono::milliseconds duration, std::function<void()> done) = 0;
};

} // namespace tavrin
