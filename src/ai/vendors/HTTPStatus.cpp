#include "ai/vendors/HTTPStatus.h"

namespace tavrin {

AIError modelUnavailableError(const std::optional<QString>& model) {
    return AIError::modelUnavailable(model.value_or(QStringLiteral("selected model")));
}

std::optional<AIError> commonStatusError(int status, const std::optional<QString>& model) {
    switch (status) {
    case 401:
        return AIError(AIError::Kind::invalidKey);
    case 402:
        return AIError(AIError::Kind::insufficientCredits);
    case 403:
    case 404:
        return modelUnavailableError(model);
    default:
        return std::nullopt;
    }
}

} // namespace tavrin
