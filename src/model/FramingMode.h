#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

// How a recording's picture is placed in the portrait frame: whole picture over a
// backdrop made from the same picture, whole picture alone, or filling and cropped.
enum class FramingMode { fitWithBackground, fit, fill };

QString rawValue(FramingMode mode);
std::optional<FramingMode> framingModeFromRaw(const QString& raw);
const QList<FramingMode>& allFramingModes();

} // namespace tavrin
