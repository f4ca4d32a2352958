#pragma once

#include "model/Transcript.h"

#include <QString>

#include <optional>
#include <stop_token>

namespace tavrin {

// A back end that turns the speech of one audio file into a transcript.
class TranscriptionProvider {
public:
    virtual ~TranscriptionProvider() = default;

    // The AI provider whose service it uses, written into the transcript.
    virtual QString providerID() const = 0;
    // duration: the clip's length in seconds, over which untimed text is spread.
    virtual Transcript transcribe(const QString& audioPath,
                                  const std::optional<QString>& languageCode, double duration,
                                  std::stop_token token) const = 0;
};

} // namespace tavrin
