#include "studio/support/ManualDelayTimer.h"

#include <algorithm>

namespace tavrin::testing {

ManualDelayTimer::~ManualDelayTimer() {
    endWaitsUntil(std::chrono::milliseconds::max());
}

void ManualDelayTimer::start(std::chrono::milliseconds duration, std::function<void()> done) {
    waits_.push_back(Wait{now_ + duration, started_++, std::move(done)});
}

void ManualDelayTimer::advance(std::chrono::milliseconds duration) {
    const std::chrono::milliseconds target = now_ + duration;
    endWaitsUntil(target);
    now_ = target;
}

void ManualDelayTimer::endWaitsUntil(std::chrono::milliseconds target) {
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
}

} // namespace tavrin::testing
