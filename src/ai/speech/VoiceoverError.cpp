#include "ai/speech/VoiceoverError.h"

namespace tavrin {

VoiceoverError VoiceoverError::modelRetired(const QString& model) {
    VoiceoverError error(Kind::modelRetired);
    error.model_ = model;
    return error;
}

QString VoiceoverError::message() const {
    switch (kind_) {
    case Kind::emptyScript:
        return QStringLiteral("Write or generate a script before creating a voiceover.");
    case Kind::scriptTooLong:
        return QStringLiteral(
            "This script is too long for one voiceover. Shorten it and try again.");
    case Kind::synthesisFailed:
        return QStringLiteral("The voiceover couldn’t be created. Try again.");
    case Kind::noVoices:
        return QStringLiteral("No suitable voice is installed on this computer.");
    case Kind::modelRetired:
        return QStringLiteral("OpenAI no longer offers the voiceover model “") + model_ +
               QStringLiteral("”. Clear the Voiceover model field in Settings › AI "
                              "Providers › Speech models to use the current one.");
    case Kind::connectionLost:
        return QStringLiteral("The connection to OpenAI closed before the voiceover was "
                              "finished. Create the voiceover again, or choose System voice "
                              "(offline) as its source.");
    case Kind::noAnswer:
        return QStringLiteral("OpenAI stopped answering before the voiceover was finished. Try "
                              "again in a few minutes, or choose System voice (offline) as its "
                              "source.");
    case Kind::accountLimitReached:
        return QStringLiteral("OpenAI refused the voiceover because your account reached a "
                              "limit on requests or on spending. Check the usage and billing of "
                              "your OpenAI account, then create the voiceover again.");
    }
    return {};
}

} // namespace tavrin
