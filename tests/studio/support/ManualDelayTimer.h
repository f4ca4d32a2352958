#pragma once

#include "async/DelayTimer.h"

#include <cstdint>
#include <vector>

namespace tavrin::testing {

// A timer whose time moves only when a test says so: a wait ends during the advance that
// reaches its end, in the order the waits end (the earlier started first on a tie). Waits
// still pending when it goes end then, in the same order: each holder of the timer is gone by
// then, so what waited finds its object gone and stops, and nothing is left suspended.
class ManualDelayTimer final : public DelayTimer {
public:
    ManualDelayTimer() = default;
    ManualDelayTimer(const ManualDelayTimer&) = delete;
    ManualDelayTimer& operator=(const ManualDelayTimer&) = delete;
    ~ManualDelayTimer() override;

    void start(std::chrono::milliseconds duration, std::function<void()> done) override;

    // Moves time on, ending every wait that falls due on the way, waits started by those
    // included.
    void advance(std::chrono::milliseconds duration);
    // The waits not ended yet.
    int pendingCount() const { return int(waits_.size()); }

private:
    // Ends, in order, every wait that falls due by `target`, waits started by those included.
    void endWaitsUntil(std::chrono::milliseconds target);

    struct Wait {
        std::chrono::milliseconds end;
        std::uint64_t order;
        std::function<void()> done;
    };

    std::chrono::milliseconds now_{0};
    std::uint64_t started_ = 0;
    std::vector<Wait> waits_;
};

} // namespace tavrin::testing
