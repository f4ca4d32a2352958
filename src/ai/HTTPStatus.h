#pragma once

#include "ai/AIError.h"

#include <QString>

#include <optional>

namespace tavrin {

// What the vendors' status checks share.
inline bool isSuccessStatus(int status) {
    return status >= 200 && status <= 299;
}

// A model the account cannot use; a call that named no model (the model list) speaks
// of "selected model".
AIError modelUnavailableError(const std::optional<QString>& model);

} // namespace tavrin
