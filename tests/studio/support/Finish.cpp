#include "studio/support/Finish.h"

#include "studio/support/StudioTestEnvironment.h"

#include <gtest/gtest.h>

namespace tavrin::testing {

MainTask awaitThenMark(Async<void> work, bool* done) {
    co_await std::move(work);
    *done = true;
}

void finish(Async<void> work) {
    bool done = false;
    awaitThenMark(std::move(work), &done);
    ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return done; }));
}

} // namespace tavrin::testing
