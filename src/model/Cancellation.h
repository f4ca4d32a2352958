#pragma once

#include <exception>
#include <stop_token>

namespace tavrin {

// Thrown by every long operation whose stop token was triggered. It passes through
// every layer unchanged and is never shown to the user.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

inline void throwIfCancelled(const std::stop_token& token) {
    if (token.stop_requested())
        throw Cancelled();
}

} // namespace tavrin
