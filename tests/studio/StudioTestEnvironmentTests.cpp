/*
 * Leaves a coroutine waiting on a delay or a worker, destroys the test environment and checks that
 * the coroutine ended with it. The flag is set by the destructor of a local in the coroutine, so
 * it turns true whether the body runs to its end or the suspended frame is destroyed.
 */
#include "async/Background.h"
#include "async/MainTask.h"
#include "studio/support/ManualDelayTimer.h"
#include "studio/support/StudioTestEnvironment.h"

#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::ManualDelayTimer;
using testing::StudioTestEnvironment;

// Marks the end of the coroutine whose frame holds it.
class EndMark {
public:
    explicit EndMark(bool* ended) : ended_(ended) {}
    EndMark(const EndMark&) = delete;
    EndMark& operator=(const EndMark&) = delete;
    ~EndMark() { *ended_ = true; }

private:
    bool* ended_;
};

MainTask waitForDelay(DelayTimer& timer, bool* ended) {
    const EndMark mark(ended);
    co_await delay(timer, 1h);
}

MainTask waitForWorker(bool* ended) {
    const EndMark mark(ended);
    // Still sleeping when the test asserts that the coroutine has not ended.
    auto work = [] { QThread::msleep(50); };
    co_await background(work);
}

TEST(StudioTestEnvironmentTest, WhatATestLeftWaitingEndsWhenTheEnvironmentGoes) {
    struct Case {
        const char* name;
        std::function<void(StudioTestEnvironment&, bool*)> leaveWaiting;
    };
    const Case cases[] = {
        {"a delay on the event loop",
         [](StudioTestEnvironment& env, bool* ended) { waitForDelay(*env.delays, ended); }},
        {"a delay on a manual timer",
         [](StudioTestEnvironment& env, bool* ended) {
             // Swapped in before the wait starts, so the coroutine suspends on this timer, which
             // nothing here fires.
             env.delays = std::make_shared<ManualDelayTimer>();
             waitForDelay(*env.delays, ended);
         }},
        {"a worker's result", [](StudioTestEnvironment&, bool* ended) { waitForWorker(ended); }},
    };
    for (const Case& leftWaiting : cases) {
        // Lives outside the inner block because the coroutine writes to it while the environment
        // is being destroyed.
        bool ended = false;
        {
            StudioTestEnvironment env;
            leftWaiting.leaveWaiting(env, &ended);
            ASSERT_FALSE(ended) << leftWaiting.name;
        }
        EXPECT_TRUE(ended) << leftWaiting.name;
    }
}

} // namespace
} // namespace tavrin
