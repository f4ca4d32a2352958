#pragma once

#include "media/speech/SpeechExcerpt.h"
#include "model/Transcript.h"

#include <QList>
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

    // True when the service times what it hears; otherwise the speech is better sent
    // stretch by stretch, through transcribeExcerpts.
    virtual bool reportsTiming() const = 0;
    // Each excerpt's words become captions within that excerpt's own times.
    virtual Transcript transcribeExcerpts(const QList<SpeechExcerpt>& excerpts,
                                          const std::optional<QString>& languageCode,
                                          std::stop_token token) const = 0;
};

} // namespace tavrin
