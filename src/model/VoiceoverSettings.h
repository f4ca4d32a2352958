#pragma once

#include "model/RecordField.h"
#include "model/ValueEquality.h"

#include <QString>

#include <optional>

namespace tavrin {

// The project's voiceover: its source and voice, and the current audio file in the
// project's "audio" folder with the script text that was spoken into it.
struct VoiceoverSettings {
    QString providerID = QStringLiteral("openai");
    QString voiceID;
    QString languageCode = QStringLiteral("fil");
    std::optional<QString> audioFile;
    double duration = 0;
    bool isSynthetic = true;
    QString spokenText;

    static constexpr auto fields() {
        return std::tuple{
            field("providerID", &VoiceoverSettings::providerID),
            field("voiceID", &VoiceoverSettings::voiceID),
            field("languageCode", &VoiceoverSettings::languageCode),
            field("audioFile", &VoiceoverSettings::audioFile),
            field("duration", &VoiceoverSettings::duration),
            field("isSynthetic", &VoiceoverSettings::isSynthetic),
            field("spokenText", &VoiceoverSettings::spokenText),
        };
    }

    friend bool operator==(const VoiceoverSettings& a, const VoiceoverSettings& b) {
        return valuesEqual(a, b);
    }
};

} // namespace tavrin
