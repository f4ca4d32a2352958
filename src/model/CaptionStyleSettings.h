#pragma once

#include "model/CaptionPosition.h"
#include "model/CaptionPreset.h"
#include "model/RecordField.h"
#include "model/ValueEquality.h"

#include <QString>

#include <optional>

namespace tavrin {

// How subtitles look. sizeScale multiplies the template's caption size; colorHex, when
// set, replaces the template's colour.
struct CaptionStyleSettings {
    bool isVisible = true;
    CaptionPreset preset = CaptionPreset::clean;
    double sizeScale = 1.0;
    std::optional<QString> colorHex;
    CaptionPosition position = CaptionPosition::bottom;

    static constexpr auto fields() {
        return std::tuple{
            field("isVisible", &CaptionStyleSettings::isVisible),
            field("preset", &CaptionStyleSettings::preset),
            field("sizeScale", &CaptionStyleSettings::sizeScale),
            field("colorHex", &CaptionStyleSettings::colorHex),
            field("position", &CaptionStyleSettings::position),
        };
    }

    friend bool operator==(const CaptionStyleSettings& a, const CaptionStyleSettings& b) {
        return valuesEqual(a, b);
    }
};

} // namespace tavrin
