#pragma once

#include "model/RawValueTable.h"

namespace tavrin {

// A subtitle follows speech or the script and is drawn in the caption style; an overlay is a
// short on-screen text drawn in the template's title style.
enum class CaptionKind { subtitle, overlay };

template <> struct RawValues<CaptionKind> {
    static constexpr std::pair<CaptionKind, const char*> entries[]{
        {CaptionKind::subtitle, "subtitle"},
        {CaptionKind::overlay, "overlay"},
    };
};

inline std::optional<CaptionKind> captionKindFromRaw(const QString& raw) {
    return enumFromRaw<CaptionKind>(raw);
}

} // namespace tavrin
