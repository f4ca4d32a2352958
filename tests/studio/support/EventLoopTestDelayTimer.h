#pragma once

#include "async/DelayTimer.h"

#include <QObject>

#include <cstdint>
#include <map>

namespace tavrin::testing {

// Waits on the event loop's timers, as the application's timer does. Waits still pending when
// it goes end then, in the order they were started: each holder of the timer is gone by then,
// so what waited finds its object gone and stops, and nothing is left suspended.
class EventLoopTestDelayTimer final : public DelayTimer {
public:
    EventLoopTestDelayTimer() = default;
    EventLoopTestDelayTimer(const EventLoopTestDelayTimer&) = delete;
    EventLoopTestDelayTimer& operator=(const EventLoopTestDelayTimer&) = delete;
    ~EventLoopTestDelayTimer() override;

    void start(std::chrono::milliseconds duration, std::function<void()> done) override;

private:
    void end(std::uint64_t wait);

    // Its timers never fire once it is gone.
    QObject timerContext_;
    std::uint64_t started_ = 0;
    std::map<std::uint64_t, std::function<void()>> waits_;
};

} // namespace tavrin::testing
