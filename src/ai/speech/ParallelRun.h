#pragma once

#include <functional>
#include <stop_token>

namespace tavrin {

// Runs task(0) ... task(count - 1), at most `lanes` at once, the calling thread being one
// of the lanes. Each task gets a token that stops when `token` does or when another task
// has failed, and no task starts after that. Returns when every started task has ended;
// then throws Cancelled when `token` was stopped, else the failure of the lowest-numbered
// task that failed with anything but Cancelled.
void runInParallel(int count, int lanes, const std::function<void(int, std::stop_token)>& task,
                   const std::stop_token& token);

} // namespace tavrin
