#include "model/FramingMode.h"

namespace tavrin {

QString rawValue(FramingMode mode) {
    switch (mode) {
    case FramingMode::fitWithBackground:
        return QStringLiteral("fitWithBackground");
    case FramingMode::fit:
        return QStringLiteral("fit");
    case FramingMode::fill:
        return QStringLiteral("fill");
    }
    return {};
}

std::optional<FramingMode> framingModeFromRaw(const QString& raw) {
    for (FramingMode mode : allFramingModes()) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

const QList<FramingMode>& allFramingModes() {
    static const QList<FramingMode> modes{FramingMode::fitWithBackground, FramingMode::fit,
                                          FramingMode::fill};
    return modes;
}

} // namespace tavrin
