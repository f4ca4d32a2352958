#include "model/ExportQuality.h"

namespace tavrin {

QString rawValue(ExportQuality quality) {
    switch (quality) {
    case ExportQuality::high:
        return QStringLiteral("high");
    case ExportQuality::standard:
        return QStringLiteral("standard");
    }
    return {};
}

std::optional<ExportQuality> exportQualityFromRaw(const QString& raw) {
    for (ExportQuality quality : allExportQualities()) {
        if (rawValue(quality) == raw)
            return quality;
    }
    return std::nullopt;
}

const QList<ExportQuality>& allExportQualities() {
    static const QList<ExportQuality> values{ExportQuality::high, ExportQuality::standard};
    return values;
}

} // namespace tavrin
