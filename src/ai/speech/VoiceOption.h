#pragma once

#include <QString>

namespace tavrin {

// One voice on offer in the voice pickers.
struct VoiceOption {
    QString id; // stored in VoiceoverSettings::voiceID and passed to synthesis
    QString name;
    QString detail;

    bool operator==(const VoiceOption&) const = default;
};

} // namespace tavrin
