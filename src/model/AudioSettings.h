#pragma once

#include "model/AudioMode.h"
#include "model/RecordField.h"
#include "model/ValueEquality.h"

namespace tavrin {

inline constexpr double kDefaultDuckedOriginalVolume = 0.2;

// Which sound plays and how loud; duckedOriginalVolume scales the recordings' sound while
// a voiceover plays over it.
struct AudioSettings {
    AudioMode mode = AudioMode::original;
    double originalVolume = 1.0;
    double voiceoverVolume = 1.0;
    double duckedOriginalVolume = kDefaultDuckedOriginalVolume;

    static constexpr auto fields() {
        return std::tuple{
            field("mode", &AudioSettings::mode),
            field("originalVolume", &AudioSettings::originalVolume),
            field("voiceoverVolume", &AudioSettings::voiceoverVolume),
            field("duckedOriginalVolume", &AudioSettings::duckedOriginalVolume),
        };
    }

    friend bool operator==(const AudioSettings& a, const AudioSettings& b) {
        return valuesEqual(a, b);
    }
};

} // namespace tavrin
