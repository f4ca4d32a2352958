#pragma once

#include "model/RawValueTable.h"

namespace tavrin {

// What happens between consecutive cuts: a hard cut or a short dip.
enum class TransitionStyle { cut, dip };

template <> struct RawValues<TransitionStyle> {
    static constexpr std::pair<TransitionStyle, const char*> entries[]{
        {TransitionStyle::cut, "cut"},
        {TransitionStyle::dip, "dip"},
    };
};

inline std::optional<TransitionStyle> transitionStyleFromRaw(const QString& raw) {
    return enumFromRaw<TransitionStyle>(raw);
}
inline const QList<TransitionStyle>& allTransitionStyles() {
    return allEnumCases<TransitionStyle>();
}

} // namespace tavrin
