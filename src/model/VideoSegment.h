#pragma once

#include "model/FramingMode.h"
#include "model/RecordField.h"
#include "model/ValueEquality.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace tavrin {

// One cut: a stretch of one recording, in clip seconds. Its length on the timeline is
// end - start; without a framing of its own it takes the timeline's default.
struct VideoSegment {
    QUuid id = QUuid::createUuid();
    QUuid assetID;
    double start = 0;
    double end = 0;
    QString purpose;
    std::optional<FramingMode> framing;
    double offsetX = 0;
    double offsetY = 0;
    bool isMuted = false;

    static constexpr auto fields() {
        return std::tuple{
            field("id", &VideoSegment::id),           field("assetID", &VideoSegment::assetID),
            field("start", &VideoSegment::start),     field("end", &VideoSegment::end),
            field("purpose", &VideoSegment::purpose), field("framing", &VideoSegment::framing),
            field("offsetX", &VideoSegment::offsetX), field("offsetY", &VideoSegment::offsetY),
            field("isMuted", &VideoSegment::isMuted),
        };
    }

    friend bool operator==(const VideoSegment& a, const VideoSegment& b) {
        return valuesEqual(a, b);
    }
};

} // namespace tavrin
