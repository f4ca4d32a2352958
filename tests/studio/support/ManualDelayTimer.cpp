#include "studio/support/ManualDelayTimer.h"

#include <algorithm>

namespace tavrin::testing {

void ManualDelayTimer::start(std::chrono::milliseconds duration, std::function<void()> done) {
    waits_.push_back(Wait{now_ + duration, started_++, std::move(done)});
}

void ManualDelayTimer::advance(std::chrono::milliseconds duration) {
    const std::chrono::milliseconds target = now_ + duration;
    while (true) {
        const auto next =
            std::min_element(waits_.begin(), waits_.end(), [](const Wait& a, const Wait& b) {
                return a.end != b.end ? a.end < b.end : a.order < b.order;
            });
        if (next == waits_.end() || next->end > target)
            break;
        now_ = next->end;
        const std::function<void()> done = std::move(next->done);
        waits_.erase(next);
        done();
    }
    now_ = target;
}

} // namespace tavrin::testing
