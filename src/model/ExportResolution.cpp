#include "model/ExportResolution.h"

namespace tavrin {

QString rawValue(ExportResolution resolution) {
    switch (resolution) {
    case ExportResolution::p1080:
        return QStringLiteral("p1080");
    case ExportResolution::p720:
        return QStringLiteral("p720");
    }
    return {};
}

std::optional<ExportResolution> exportResolutionFromRaw(const QString& raw) {
    for (ExportResolution resolution : allExportResolutions()) {
        if (rawValue(resolution) == raw)
            return resolution;
    }
    return std::nullopt;
}

const QList<ExportResolution>& allExportResolutions() {
    static const QList<ExportResolution> values{ExportResolution::p1080, ExportResolution::p720};
    return values;
}

} // namespace tavrin
