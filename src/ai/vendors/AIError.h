#pragma once

#include "model/UserFacingError.h"

#include <QString>

namespace tavrin {

// Everything that can go wrong with an AI request, each case with the sentence the user sees.
class AIError final : public UserFacingError {
public:
    enum class Kind {
        modelUnavailable,
        server,
        missingKey,
        invalidKey,
        insufficientCredits,
        rateLimited,
        noInternet,
        // The server was reached, then closed the connection without a whole answer.
        connectionClosed,
        // OpenAI does not serve the country or region the request came from.
        regionUnsupported,
        refused,
        truncated,
        malformedResponse,
        // The request fills the model's whole context window: sent again, it would too.
        requestTooLarge,
    };

    // For the cases without a payload; `server` built this way has status 0.
    explicit AIError(Kind kind) : kind_(kind) {}
    static AIError modelUnavailable(const QString& model);
    // status is the HTTP status, 0 when there was no usable HTTP answer.
    static AIError server(int status);

    Kind kind() const { return kind_; }
    const QString& model() const { return model_; }
    int status() const { return status_; }

    QString message() const override;

    bool operator==(const AIError& other) const {
        return kind_ == other.kind_ && model_ == other.model_ && status_ == other.status_;
    }

private:
    Kind kind_;
    QString model_;
    int status_ = 0;
};

} // namespace tavrin
