#pragma once

#include <coroutine>

namespace tavrin {

// A main-thread coroutine that starts at once and runs on by itself: the top of a chain of
// awaited work (an autosave, a preview build, a long job). Nobody awaits it; it is stopped
// through the stop token it was given. A failure that escapes it is logged, never thrown.
class MainTask {
public:
    struct promise_type {
        MainTask get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
};

} // namespace tavrin
