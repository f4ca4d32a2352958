#pragma once

#include "model/UserFacingError.h"

#include <QString>

namespace tavrin {

// The failures of speech transcription, each with the sentence the user sees.
class TranscriptionError final : public UserFacingError {
public:
    enum class Kind { noAudio, noSpeech, tooLarge, extractionFailed };

    explicit TranscriptionError(Kind kind) : kind_(kind) {}

    Kind kind() const { return kind_; }
    QString message() const override;

    bool operator==(const TranscriptionError& other) const { return kind_ == other.kind_; }

private:
    Kind kind_;
};

} // namespace tavrin
