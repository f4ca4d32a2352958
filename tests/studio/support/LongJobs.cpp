#include "studio/support/LongJobs.h"

#include "async/Background.h"
#include "model/Cancellation.h"

#include <chrono>

namespace tavrin::testing {

Async<void> runUntilCancelled(std::stop_token token) {
    constexpr std::chrono::milliseconds kPollInterval(5);
    while (!token.stop_requested())
        co_await delay(kPollInterval);
    throw Cancelled();
}

} // namespace tavrin::testing
