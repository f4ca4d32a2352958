#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

// The vertical band of the frame in which a caption stands.
enum class CaptionPosition { top, middle, bottom };

QString rawValue(CaptionPosition position);
std::optional<CaptionPosition> captionPositionFromRaw(const QString& raw);
const QList<CaptionPosition>& allCaptionPositions();

} // namespace tavrin
