#include "model/TransitionStyle.h"

namespace tavrin {

QString rawValue(TransitionStyle style) {
    switch (style) {
    case TransitionStyle::cut:
        return QStringLiteral("cut");
    case TransitionStyle::dip:
        return QStringLiteral("dip");
    }
    return {};
}

std::optional<TransitionStyle> transitionStyleFromRaw(const QString& raw) {
    for (TransitionStyle style : allTransitionStyles()) {
        if (rawValue(style) == raw)
            return style;
    }
    return std::nullopt;
}

const QList<TransitionStyle>& allTransitionStyles() {
    static const QList<TransitionStyle> styles{TransitionStyle::cut, TransitionStyle::dip};
    return styles;
}

} // namespace tavrin
