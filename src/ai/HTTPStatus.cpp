/*
 * Names the model in the error, or falls back to fixed wording.
 */
#include "ai/HTTPStatus.h"

namespace tavrin {

AIError modelUnavailableError(const std::optional<QString>& model) {
    return AIError::modelUnavailable(model.value_or(QStringLiteral("selected model")));
}

} // namespace tavrin
