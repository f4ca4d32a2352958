#pragma once

#include "ai/vendors/AIError.h"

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

// The statuses both vendors mean alike: 401 a key that is not accepted, 402 no credits,
// 403 and 404 a model out of reach. Nothing for any other status.
std::optional<AIError> commonStatusError(int status, const std::optional<QString>& model);

} // namespace tavrin
