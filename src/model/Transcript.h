#pragma once

#include "model/RecordField.h"
#include "model/TranscriptSegment.h"
#include "model/ValueEquality.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

// The speech of one recording, keyed in the project by the recording's id text.
// timingIsApproximate: the times were estimated from the text, not given by the service.
struct Transcript {
    std::optional<QString> language;
    QList<TranscriptSegment> segments;
    QString providerID;
    QString model;
    bool timingIsApproximate = false;

    // True when no segment holds anything but white space and line breaks.
    bool isBlank() const;

    static constexpr auto fields() {
        return std::tuple{
            field("language", &Transcript::language),
            field("segments", &Transcript::segments),
            field("providerID", &Transcript::providerID),
            field("model", &Transcript::model),
            field("timingIsApproximate", &Transcript::timingIsApproximate),
        };
    }

    friend bool operator==(const Transcript& a, const Transcript& b) { return valuesEqual(a, b); }
};

} // namespace tavrin
