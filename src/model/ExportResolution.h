#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

// The two output sizes of an export: portrait 1080 x 1920 and 720 x 1280.
enum class ExportResolution { p1080, p720 };

QString rawValue(ExportResolution resolution);
std::optional<ExportResolution> exportResolutionFromRaw(const QString& raw);
const QList<ExportResolution>& allExportResolutions();

} // namespace tavrin
