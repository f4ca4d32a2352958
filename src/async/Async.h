#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace tavrin {

// A piece of main-thread work that can wait for other work without blocking the event
// loop: a coroutine that starts when it is awaited and hands its result (or its exception)
// to the coroutine awaiting it. Write it as a member or free function taking its arguments
// by value; after each co_await, check that the objects it uses still exist.
template <typename T = void> class Async;

namespace detail {

template <typename T> struct AsyncPromise;

// What every Async's promise has: the coroutine to resume at the end, and what escaped.
struct AsyncPromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> done) noexcept {
            auto next = done.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

// What every Async has, whatever it returns: the coroutine it owns, started by awaiting
// it and resuming the awaiting coroutine when it ends.
template <typename Promise> class AsyncHandle {
public:
    AsyncHandle(AsyncHandle&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    AsyncHandle(const AsyncHandle&) = delete;
    AsyncHandle& operator=(const AsyncHandle&) = delete;
    AsyncHandle& operator=(AsyncHandle&&) = delete;
    ~AsyncHandle() {
        if (handle_)
            handle_.destroy();
    }

    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        handle_.promise().continuation = awaiting;
        return handle_;
    }

protected:
    explicit AsyncHandle(std::coroutine_handle<Promise> handle) : handle_(handle) {}

    // The finished coroutine's promise; rethrows what escaped the coroutine.
    Promise& finishedPromise() {
        Promise& promise = handle_.promise();
        if (promise.error)
            std::rethrow_exception(promise.error);
        return promise;
    }

private:
    std::coroutine_handle<Promise> handle_;
};

} // namespace detail

template <typename T> struct detail::AsyncPromise : detail::AsyncPromiseBase {
    std::optional<T> value;
    Async<T> get_return_object();
    template <typename U> void return_value(U&& result) { value.emplace(std::forward<U>(result)); }
};

template <> struct detail::AsyncPromise<void> : detail::AsyncPromiseBase {
    Async<void> get_return_object();
    void return_void() noexcept {}
};

template <typename T> class Async : public detail::AsyncHandle<detail::AsyncPromise<T>> {
public:
    using promise_type = detail::AsyncPromise<T>;

    T await_resume() { return std::move(*this->finishedPromise().value); }

private:
    friend promise_type;
    using detail::AsyncHandle<promise_type>::AsyncHandle;
};

template <> class Async<void> : public detail::AsyncHandle<detail::AsyncPromise<void>> {
public:
    using promise_type = detail::AsyncPromise<void>;

    void await_resume() { finishedPromise(); }

private:
    friend promise_type;
    using detail::AsyncHandle<promise_type>::AsyncHandle;
};

template <typename T> Async<T> detail::AsyncPromise<T>::get_return_object() {
    return Async<T>(std::coroutine_handle<AsyncPromise>::from_promise(*this));
}

inline Async<void> detail::AsyncPromise<void>::get_return_object() {
    return Async<void>(std::coroutine_handle<AsyncPromise>::from_promise(*this));
}

} // namespace tavrin
