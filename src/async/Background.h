#pragma once

#include "async/DelayTimer.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QRunnable>
#include <QThreadPool>

#include <chrono>
#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace tavrin {

// The workers of the studio's slow calls (media, network, files). Its own pool so that a
// long export never takes the threads the rest of the application counts on.
QThreadPool& studioWorkers();

// Workers whose jobs the application's end does not wait for: a read that hangs on a dead
// network share must not keep a user who chose to quit from quitting. Only for a job whose
// owner waits for it in all other cases.
QThreadPool& abandonableWorkers();

namespace detail {

// Resumes a coroutine on the main thread from any thread. When the application is gone
// the coroutine is left suspended: nothing remains that it could act on.
void resumeOnMainThread(std::coroutine_handle<> handle);

template <typename Work> class BackgroundAwaiter {
public:
    using Result = std::invoke_result_t<Work&>;

    BackgroundAwaiter(Work work, QThreadPool& workers)
        : work_(std::move(work)), workers_(workers) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) {
        workers_.start([this, awaiting] {
            try {
                if constexpr (std::is_void_v<Result>)
                    work_();
                else
                    result_.emplace(work_());
            } catch (...) {
                error_ = std::current_exception();
            }
            resumeOnMainThread(awaiting);
        });
    }
    Result await_resume() {
        if (error_)
            std::rethrow_exception(error_);
        if constexpr (!std::is_void_v<Result>)
            return std::move(*result_);
    }

private:
    struct Empty {};
    Work work_;
    QThreadPool& workers_;
    std::conditional_t<std::is_void_v<Result>, Empty, std::optional<Result>> result_;
    std::exception_ptr error_;
};

struct DelayAwaiter {
    DelayTimer& timer;
    std::chrono::milliseconds duration;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) const {
        timer.start(duration, [awaiting] { awaiting.resume(); });
    }
    void await_resume() const noexcept {}
};

} // namespace detail

// `co_await background(work)` runs `work` (a callable taking nothing) on a studio worker, or
// one of `workers`, and continues on the main thread with its result, or its exception
// rethrown. The work gets
// copies of what it needs, never the controller: the controller may be gone when it ends.
//
// Name work that captures anything with a destructor before awaiting it:
//     auto work = [project, token] { return render(project, token); };
//     auto result = co_await background(work);
// GCC 12 miscompiles a lambda (or any aggregate) with such members when it is built inside
// a co_await expression: it copies it from the wrong address and destroys it twice.
template <typename Work> auto background(Work&& work, QThreadPool& workers = studioWorkers()) {
    using Stored = std::decay_t<Work>;
    static_assert(std::is_lvalue_reference_v<Work> || std::is_trivially_copyable_v<Stored>,
                  "name the work in a variable before co_await background(work)");
    return detail::BackgroundAwaiter<Stored>(Stored(std::forward<Work>(work)), workers);
}

// `co_await delay(timer, duration)` continues on the main thread once `timer` has let the
// duration pass. It is not interrupted by cancellation: check the stop token after it.
inline detail::DelayAwaiter delay(DelayTimer& timer, std::chrono::milliseconds duration) {
    return detail::DelayAwaiter{timer, duration};
}

} // namespace tavrin
