#pragma once

#include "model/UserFacingError.h"

#include <QString>

namespace tavrin {

// The failures of speech transcription, each with the sentence the user sees.
class TranscriptionError final : public UserFacingError {
public:
    enum class Kind { noAudio, noSpeech, tooLarge, extractionFailed, modelRetired };

    explicit TranscriptionError(Kind kind) : kind_(kind) {}
    // The transcription model the user stored is one OpenAI no longer serves.
    static TranscriptionError modelRetired(const QString& model);

    Kind kind() const { return kind_; }
    const QString& model() const { return model_; }
    QString message() const override;

    bool operator==(const TranscriptionError& other) const {
        return kind_ == other.kind_ && model_ == other.model_;
    }

private:
    Kind kind_;
    QString model_;
};

} // namespace tavrin
