#pragma once

#include "model/UserFacingError.h"

#include <QString>

namespace tavrin {

// The failures of the voiceover services, each with the sentence the user sees.
class VoiceoverError final : public UserFacingError {
public:
    enum class Kind {
        emptyScript,
        scriptTooLong,
        synthesisFailed,
        noVoices,
        modelRetired,
        // The realtime voice's connection closed, or OpenAI went silent, before the end.
        connectionLost,
        noAnswer,
        // OpenAI refused the connection for the account's limits, rate or spending alike.
        accountLimitReached,
    };

    explicit VoiceoverError(Kind kind) : kind_(kind) {}
    // The speech model the user stored is one OpenAI no longer serves.
    static VoiceoverError modelRetired(const QString& model);

    Kind kind() const { return kind_; }
    const QString& model() const { return model_; }
    QString message() const override;

    bool operator==(const VoiceoverError& other) const {
        return kind_ == other.kind_ && model_ == other.model_;
    }

private:
    Kind kind_;
    QString model_;
};

} // namespace tavrin
