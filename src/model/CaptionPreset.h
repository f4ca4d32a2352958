#pragma once

#include "model/RawValueTable.h"

namespace tavrin {

// The variation of the template's caption style applied to subtitles.
enum class CaptionPreset { clean, bold, minimal };

template <> struct RawValues<CaptionPreset> {
    static constexpr std::pair<CaptionPreset, const char*> entries[]{
        {CaptionPreset::clean, "clean"},
        {CaptionPreset::bold, "bold"},
        {CaptionPreset::minimal, "minimal"},
    };
};

inline std::optional<CaptionPreset> captionPresetFromRaw(const QString& raw) {
    return enumFromRaw<CaptionPreset>(raw);
}
inline const QList<CaptionPreset>& allCaptionPresets() {
    return allEnumCases<CaptionPreset>();
}

} // namespace tavrin
