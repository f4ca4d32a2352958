#include "ai/speech/TranscriptionError.h"

namespace tavrin {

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
    }
    return {};
}

} // namespace tavrin
