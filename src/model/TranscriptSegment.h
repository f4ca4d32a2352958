#pragma once

#include "model/RecordField.h"
#include "model/ValueEquality.h"

#include <QString>

namespace tavrin {

// Recognised words of one recording, in clip seconds.
struct TranscriptSegment {
    double start = 0;
    double end = 0;
    QString text;

    static constexpr auto fields() {
        return std::tuple{
            field("start", &TranscriptSegment::start),
            field("end", &TranscriptSegment::end),
            field("text", &TranscriptSegment::text),
        };
    }

    friend bool operator==(const TranscriptSegment& a, const TranscriptSegment& b) {
        return valuesEqual(a, b);
    }
};

} // namespace tavrin
