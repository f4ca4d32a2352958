#include "ai/speech/ParallelRun.h"

#include "model/Cancellation.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tavrin {
namespace {

void rethrowFirstFailure(const std::vector<std::exception_ptr>& failures) {
    std::exception_ptr cancelled;
    for (const std::exception_ptr& failure : failures) {
        if (!failure)
            continue;
        try {
            std::rethrow_exception(failure);
        } catch (const Cancelled&) {
            cancelled = failure; // a task stopped because another one failed
        } catch (...) {
            throw;
        }
    }
    if (cancelled)
        std::rethrow_exception(cancelled);
}

} // namespace

void runInParallel(int count, int lanes, const std::function<void(int, std::stop_token)>& task,
                   const std::stop_token& token) {
    std::stop_source stopAll;
    const std::stop_callback forward(token, [&stopAll] { stopAll.request_stop(); });
    // Taking the next task and noting a failure exclude each other, so that no task starts
    // once one has failed, however the lanes interleave.
    std::mutex mutex;
    int next = 0;
    bool failed = false;
    std::vector<std::exception_ptr> failures(std::size_t(std::max(count, 0)));
    const auto claim = [&]() -> std::optional<int> {
        const std::lock_guard lock(mutex);
        if (failed || next >= count || stopAll.stop_requested())
            return std::nullopt;
        return next++;
    };
    const auto lane = [&] {
        while (const std::optional<int> index = claim()) {
            try {
                task(*index, stopAll.get_token());
            } catch (...) {
                {
                    const std::lock_guard lock(mutex);
                    failures[std::size_t(*index)] = std::current_exception();
                    failed = true;
                }
                stopAll.request_stop();
            }
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (int helper = 1; helper < std::min(lanes, count); ++helper)
            helpers.emplace_back(lane);
        lane();
    }
    throwIfCancelled(token);
    rethrowFirstFailure(failures);
}

} // namespace tavrin
