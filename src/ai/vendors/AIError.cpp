#include "ai/vendors/AIError.h"

namespace tavrin {

AIError AIError::modelUnavailable(const QString& model) {
    AIError error(Kind::modelUnavailable);
    error.model_ = model;
    return error;
}

AIError AIError::server(int status) {
    AIError error(Kind::server);
    error.status_ = status;
    return error;
}

QString AIError::message() const {
    switch (kind_) {
    case Kind::modelUnavailable:
        return QStringLiteral("The model “") + model_ +
               QStringLiteral("” isn’t available to your account. Choose another model in "
                              "Settings.");
    case Kind::server:
        return QStringLiteral("The AI provider had a problem. Try again in a moment.");
    case Kind::missingKey:
        return QStringLiteral("Add an AI provider in Settings to use AI features.");
    case Kind::invalidKey:
        return QStringLiteral("Your API key could not be verified. Check the key and try again.");
    case Kind::insufficientCredits:
        return QStringLiteral(
            "Your AI provider reported insufficient credits. Check your provider account.");
    case Kind::rateLimited:
        return QStringLiteral(
            "Your AI provider is limiting requests right now. Wait a minute and try again.");
    case Kind::noInternet:
        return QStringLiteral("Internet connection is required for AI analysis. You can continue "
                              "editing manually.");
    case Kind::connectionClosed:
        return QStringLiteral("The AI provider closed the connection. Try again.");
    case Kind::regionUnsupported:
        return QStringLiteral(
            "OpenAI doesn’t serve your country or region. You can continue editing manually.");
    case Kind::refused:
        return QStringLiteral(
            "The AI provider declined this request. Try rewording the product details.");
    case Kind::truncated:
        return QStringLiteral("The AI response was cut off before it finished. Try again.");
    case Kind::malformedResponse:
        return QStringLiteral("The AI response couldn’t be understood. Try again.");
    case Kind::requestTooLarge:
        return QStringLiteral("This request is more than the model can take in at once. "
                              "Shorten the product details or use fewer clips, or choose a "
                              "model with a larger context window in Settings.");
    }
    return {};
}

} // namespace tavrin
