#pragma once

#include "model/RawValueTable.h"

namespace tavrin {

// The two bit-rate levels of an export; standard gives a smaller file.
enum class ExportQuality { high, standard };

template <> struct RawValues<ExportQuality> {
    static constexpr std::pair<ExportQuality, const char*> entries[]{
        {ExportQuality::high, "high"},
        {ExportQuality::standard, "standard"},
    };
};

inline std::optional<ExportQuality> exportQualityFromRaw(const QString& raw) {
    return enumFromRaw<ExportQuality>(raw);
}
inline const QList<ExportQuality>& allExportQualities() {
    return allEnumCases<ExportQuality>();
}

} // namespace tavrin
