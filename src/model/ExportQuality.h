#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

// The two bit-rate levels of an export; standard gives a smaller file.
enum class ExportQuality { high, standard };

QString rawValue(ExportQuality quality);
std::optional<ExportQuality> exportQualityFromRaw(const QString& raw);
const QList<ExportQuality>& allExportQualities();

} // namespace tavrin
