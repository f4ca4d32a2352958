#include "ai/speech/TranscriptionError.h"

namespace tavrin {

TranscriptionError TranscriptionError::modelRetired(const QString& model) {
    TranscriptionError error(Kind::modelRetired);
    error.model_ = model;
    return error;
}

QString TranscriptionError::message() const {
    switch (kind_) {
    case Kind::noAudio:
        return QStringLiteral("This clip has no audio to transcribe. You can still add text "
                              "overlays or generate a voiceover.");
    case Kind::noSpeech:
        return QStringLiteral("No usable speech was detected. You can still add text overlays or "
                              "generate a voiceover.");
    case Kind::tooLarge:
        return QStringLiteral("This clip’s audio is too long to transcribe in one request. Trim "
                              "the recording and try again.");
    case Kind::extractionFailed:
        return QStringLiteral("The audio could not be read from this clip.");
    case Kind::modelRetired:
        return QStringLiteral("OpenAI no longer offers the transcription model “") + model_ +
               QStringLiteral("”. Clear the Transcription model field in Settings › AI "
                              "Providers › Speech models to use the current one.");
    }
    return {};
}

} // namespace tavrin
