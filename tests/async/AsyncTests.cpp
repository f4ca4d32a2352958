/*
 * Runs coroutines from a test body and checks where their work happens, what they return and how
 * their errors travel. Each test starts a MainTask, gets control back while the work is pending,
 * and then processes Qt events until a result shows. Results come back through pointers to the
 * test's locals, which must outlive the task.
 */
#include "async/Async.h"
#include "async/Background.h"
#include "async/EventLoopDelayTimer.h"
#include "async/MainTask.h"
#include "storage/support/DiagnosticsCapture.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <stdexcept>

namespace tavrin {
namespace {

using namespace std::chrono_literals;

Async<int> workerThreadAnswer(QThread** workerThread) {
    co_return co_await background([workerThread] {
        *workerThread = QThread::currentThread();
        return 42;
    });
}

Async<void> failingWork() {
    // The exception thrown in the background work comes out of this co_await, and from there out
    // of the caller's.
    co_await background([] { throw std::runtime_error("disk full"); });
}

struct Outcome {
    bool done = false;
    int value = 0;
    QThread* workerThread = nullptr;
    QThread* resumedOn = nullptr;
    QString error;
};

MainTask answerThenFail(Outcome* outcome) {
    outcome->value = co_await workerThreadAnswer(&outcome->workerThread);
    outcome->resumedOn = QThread::currentThread();
    try {
        co_await failingWork();
    } catch (const std::runtime_error& error) {
        outcome->error = QString::fromUtf8(error.what());
    }
    EventLoopDelayTimer eventLoop;
    co_await delay(eventLoop, 10ms);
    // Set last, so whoever sees it true finds the other fields already filled.
    outcome->done = true;
}

TEST(AsyncTest, AwaitsWorkOnAWorkerAndContinuesOnTheMainThreadWithResultsAndErrors) {
    Outcome outcome;
    answerThenFail(&outcome);
    EXPECT_FALSE(outcome.done) << "the task waits for its work without blocking the caller";
    // Processes events for up to 5 s, which lets the task continue on this thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.done; }, 5000));
    EXPECT_EQ(outcome.value, 42);
    EXPECT_NE(outcome.workerThread, QCoreApplication::instance()->thread());
    EXPECT_EQ(outcome.resumedOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(outcome.error, QStringLiteral("disk full"));
}

MainTask escapingFailure(bool* reachedEnd) {
    co_await failingWork();
    *reachedEnd = true;
}

TEST(AsyncTest, AFailureEscapingATaskEndsOnlyThatTaskAndIsLogged) {
    testing::DiagnosticsCapture diagnostics;
    bool reachedEnd = false;
    escapingFailure(&reachedEnd);
    // The log entry is the signal to wait for, because reachedEnd is expected to stay false.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !diagnostics.entries().isEmpty(); }, 5000));
    EXPECT_EQ(
        diagnostics.errorLines(),
        QList<QString>{QStringLiteral("Studio task ended by an unexpected failure: disk full")});
    EXPECT_FALSE(reachedEnd);
}

} // namespace
} // namespace tavrin
