#pragma once

#include "ai/vendors/AIError.h"

#include <optional>
#include <utility>

namespace tavrin::testing {

// The AIError the call throws; nothing when it returns. Other exceptions pass through.
template <typename Call> std::optional<AIError> thrownAIError(Call&& call) {
    try {
        std::forward<Call>(call)();
    } catch (const AIError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace tavrin::testing
