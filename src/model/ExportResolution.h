#pragma once

#include "model/RawValueTable.h"

namespace tavrin {

// The two output sizes of an export: portrait 1080 x 1920 and 720 x 1280.
enum class ExportResolution { p1080, p720 };

template <> struct RawValues<ExportResolution> {
    static constexpr std::pair<ExportResolution, const char*> entries[]{
        {ExportResolution::p1080, "p1080"},
        {ExportResolution::p720, "p720"},
    };
};

inline std::optional<ExportResolution> exportResolutionFromRaw(const QString& raw) {
    return enumFromRaw<ExportResolution>(raw);
}
inline const QList<ExportResolution>& allExportResolutions() {
    return allEnumCases<ExportResolution>();
}

} // namespace tavrin
