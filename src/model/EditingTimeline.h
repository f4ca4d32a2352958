#pragma once

#include "model/AudioSettings.h"
#include "model/CaptionSegment.h"
#include "model/CaptionStyleSettings.h"
#include "model/FramingMode.h"
#include "model/RecordField.h"
#include "model/ValueEquality.h"
#include "model/VideoSegment.h"

#include <QList>
#include <QString>

namespace tavrin {

inline constexpr double kDefaultTargetDuration = 30;

// The edit of one project: the cuts laid end to end in list order, the captions over them
// in timeline seconds, and the settings that apply to all of them.
struct EditingTimeline {
    QList<VideoSegment> segments;
    QList<CaptionSegment> captions;
    double targetDuration = kDefaultTargetDuration;
    QString templateID = QStringLiteral("clean-review");
    FramingMode defaultFraming = FramingMode::fitWithBackground;
    CaptionStyleSettings captionStyle;
    AudioSettings audio;

    // The length of the finished video: the cuts' lengths added in list order, where a cut
    // ending before its start, or whose length is not a number, counts 0.
    double totalDuration() const;

    // When cut `index` (from 0) begins on the timeline; past the last cut, totalDuration().
    double startTime(qsizetype index) const;

    static constexpr auto fields() {
        return std::tuple{
            field("segments", &EditingTimeline::segments),
            field("captions", &EditingTimeline::captions),
            field("targetDuration", &EditingTimeline::targetDuration),
            field("templateID", &EditingTimeline::templateID),
            field("defaultFraming", &EditingTimeline::defaultFraming),
            field("captionStyle", &EditingTimeline::captionStyle),
            field("audio", &EditingTimeline::audio),
        };
    }

    friend bool operator==(const EditingTimeline& a, const EditingTimeline& b) {
        return valuesEqual(a, b);
    }
};

inline bool videoSegmentsEqual(const QList<VideoSegment>& a, const QList<VideoSegment>& b) {
    return valuesEqual(a, b);
}

inline bool captionSegmentsEqual(const QList<CaptionSegment>& a, const QList<CaptionSegment>& b) {
    return valuesEqual(a, b);
}

} // namespace tavrin
