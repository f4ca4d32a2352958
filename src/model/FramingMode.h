#pragma once

#include "model/RawValueTable.h"

namespace tavrin {

// How a recording's picture is placed in the portrait frame: whole picture over a
// backdrop made from the same picture, whole picture alone, or filling and cropped.
enum class FramingMode { fitWithBackground, fit, fill };

template <> struct RawValues<FramingMode> {
    static constexpr std::pair<FramingMode, const char*> entries[]{
        {FramingMode::fitWithBackground, "fitWithBackground"},
        {FramingMode::fit, "fit"},
        {FramingMode::fill, "fill"},
    };
};

inline std::optional<FramingMode> framingModeFromRaw(const QString& raw) {
    return enumFromRaw<FramingMode>(raw);
}
inline const QList<FramingMode>& allFramingModes() {
    return allEnumCases<FramingMode>();
}

} // namespace tavrin
