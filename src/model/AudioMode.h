#pragma once

#include "model/RawValueTable.h"

namespace tavrin {

// Which sound the video carries: the recordings' own, none, the voiceover alone, or the
// voiceover over the recordings' sound.
enum class AudioMode { original, muted, voiceover, voiceoverWithOriginal };

template <> struct RawValues<AudioMode> {
    static constexpr std::pair<AudioMode, const char*> entries[]{
        {AudioMode::original, "original"},
        {AudioMode::muted, "muted"},
        {AudioMode::voiceover, "voiceover"},
        {AudioMode::voiceoverWithOriginal, "voiceoverWithOriginal"},
    };
};

inline std::optional<AudioMode> audioModeFromRaw(const QString& raw) {
    return enumFromRaw<AudioMode>(raw);
}
inline const QList<AudioMode>& allAudioModes() {
    return allEnumCases<AudioMode>();
}

inline bool includesVoiceover(AudioMode mode) {
    return mode == AudioMode::voiceover || mode == AudioMode::voiceoverWithOriginal;
}

inline bool includesOriginal(AudioMode mode) {
    return mode == AudioMode::original || mode == AudioMode::voiceoverWithOriginal;
}

} // namespace tavrin
