#pragma once

#include "model/RawValueTable.h"
#include "model/RecordField.h"
#include "model/ValueEquality.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace tavrin {

// How usable an analysed moment is. An answer's text that is none of these gives no value.
enum class MomentQuality { good, usable, poor, unknown };

template <> struct RawValues<MomentQuality> {
    static constexpr std::pair<MomentQuality, const char*> entries[]{
        {MomentQuality::good, "good"},
        {MomentQuality::usable, "usable"},
        {MomentQuality::poor, "poor"},
        {MomentQuality::unknown, "unknown"},
    };
};

// A notable stretch of one recording, in clip seconds, as the analysis described it.
struct AnalyzedMoment {
    using Quality = MomentQuality;

    QUuid id = QUuid::createUuid();
    QUuid assetID;
    double start = 0;
    double end = 0;
    QString summary;
    Quality quality = Quality::unknown;
    QList<QString> tags;

    static std::optional<Quality> qualityFromRaw(const QString& raw);

    static constexpr auto fields() {
        return std::tuple{
            field("id", &AnalyzedMoment::id),           field("assetID", &AnalyzedMoment::assetID),
            field("start", &AnalyzedMoment::start),     field("end", &AnalyzedMoment::end),
            field("summary", &AnalyzedMoment::summary), field("quality", &AnalyzedMoment::quality),
            field("tags", &AnalyzedMoment::tags),
        };
    }

    friend bool operator==(const AnalyzedMoment& a, const AnalyzedMoment& b) {
        return valuesEqual(a, b);
    }
};

inline std::optional<AnalyzedMoment::Quality> AnalyzedMoment::qualityFromRaw(const QString& raw) {
    return enumFromRaw<Quality>(raw);
}

} // namespace tavrin
