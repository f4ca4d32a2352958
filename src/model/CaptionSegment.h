#pragma once

#include "model/CaptionKind.h"
#include "model/CaptionPosition.h"
#include "model/RecordField.h"
#include "model/ValueEquality.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace tavrin {

// One caption, in timeline seconds. Without a position of its own a subtitle takes the
// caption style's band and an overlay the template's title band.
struct CaptionSegment {
    QUuid id = QUuid::createUuid();
    CaptionKind kind = CaptionKind::subtitle;
    QString text;
    double start = 0;
    double end = 0;
    std::optional<CaptionPosition> position;

    static constexpr auto fields() {
        return std::tuple{
            field("id", &CaptionSegment::id),     field("kind", &CaptionSegment::kind),
            field("text", &CaptionSegment::text), field("start", &CaptionSegment::start),
            field("end", &CaptionSegment::end),   field("position", &CaptionSegment::position),
        };
    }

    friend bool operator==(const CaptionSegment& a, const CaptionSegment& b) {
        return valuesEqual(a, b);
    }
};

} // namespace tavrin
