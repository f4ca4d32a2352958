#include "studio/support/LongJobs.h"

#include "async/Background.h"
#include "async/EventLoopDelayTimer.h"
#include "model/Cancellation.h"

#include <chrono>

namespace tavrin::testing {

Async<void> runUntilCancelled(std::stop_token token) {
    constexpr std::chrono::milliseconds kPollInterval(5);
    EventLoopDelayTimer eventLoop;
    while (!token.stop_requested())
        co_await delay(eventLoop, kPollInterval);
    throw Cancelled();
}

} // namespace tavrin::testing
