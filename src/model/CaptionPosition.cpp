#include "model/CaptionPosition.h"

namespace tavrin {

QString rawValue(CaptionPosition position) {
    switch (position) {
    case CaptionPosition::top:
        return QStringLiteral("top");
    case CaptionPosition::middle:
        return QStringLiteral("middle");
    case CaptionPosition::bottom:
        return QStringLiteral("bottom");
    }
    return {};
}

std::optional<CaptionPosition> captionPositionFromRaw(const QString& raw) {
    for (CaptionPosition position : allCaptionPositions()) {
        if (rawValue(position) == raw)
            return position;
    }
    return std::nullopt;
}

const QList<CaptionPosition>& allCaptionPositions() {
    static const QList<CaptionPosition> positions{CaptionPosition::top, CaptionPosition::middle,
                                                  CaptionPosition::bottom};
    return positions;
}

} // namespace tavrin
