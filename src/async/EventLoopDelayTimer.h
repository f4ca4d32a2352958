#pragma once

#include "async/DelayTimer.h"

namespace tavrin {

// Waits on the event loop's own timers, which keep running while the application lives.
class EventLoopDelayTimer final : public DelayTimer {
public:
    void start(std::chrono::milliseconds duration, std::function<void()> done) override;
};

} // namespace tavrin
