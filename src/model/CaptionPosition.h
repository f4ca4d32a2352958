#pragma once

#include "model/RawValueTable.h"

namespace tavrin {

// The vertical band of the frame in which a caption stands.
enum class CaptionPosition { top, middle, bottom };

template <> struct RawValues<CaptionPosition> {
    static constexpr std::pair<CaptionPosition, const char*> entries[]{
        {CaptionPosition::top, "top"},
        {CaptionPosition::middle, "middle"},
        {CaptionPosition::bottom, "bottom"},
    };
};

inline std::optional<CaptionPosition> captionPositionFromRaw(const QString& raw) {
    return enumFromRaw<CaptionPosition>(raw);
}
inline const QList<CaptionPosition>& allCaptionPositions() {
    return allEnumCases<CaptionPosition>();
}

} // namespace tavrin
