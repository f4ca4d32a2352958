#pragma once

#include <optional>
#include <utility>

namespace tavrin::testing {

// The Kind of the Error the call throws; nothing when it returns. Other exceptions pass
// through.
template <typename Error, typename Call>
std::optional<typename Error::Kind> thrownErrorKind(Call&& call) {
    try {
        std::forward<Call>(call)();
    } catch (const Error& error) {
        return error.kind();
    }
    return std::nullopt;
}

} // namespace tavrin::testing
