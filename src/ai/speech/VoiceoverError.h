#pragma once

#include "model/UserFacingError.h"

#include <QString>

namespace tavrin {

// The failures of the voiceover services, each with the sentence the user sees.
class VoiceoverError final : public UserFacingError {
public:
    enum class Kind { emptyScript, scriptTooLong, synthesisFailed, noVoices };

    explicit VoiceoverError(Kind kind) : kind_(kind) {}

    Kind kind() const { return kind_; }
    QString message() const override;

    bool operator==(const VoiceoverError&) const = default;

private:
    Kind kind_;
};

} // namespace tavrin
