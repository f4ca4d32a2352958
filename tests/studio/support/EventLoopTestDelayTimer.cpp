#include "studio/support/EventLoopTestDelayTimer.h"

#include <QTimer>

namespace tavrin::testing {

EventLoopTestDelayTimer::~EventLoopTestDelayTimer() {
    while (!waits_.empty())
        end(waits_.begin()->first);
}

void EventLoopTestDelayTimer::start(std::chrono::milliseconds duration,
                                    std::function<void()> done) {
    const std::uint64_t wait = started_++;
    waits_.emplace(wait, std::move(done));
    QTimer::singleShot(duration, &timerContext_, [this, wait] { end(wait); });
}

void EventLoopTestDelayTimer::end(std::uint64_t wait) {
    const auto found = waits_.find(wait);
    if (found == waits_.end())
        return;
    const std::function<void()> done = std::move(found->second);
    waits_.erase(found);
    done();
}

} // namespace tavrin::testing
