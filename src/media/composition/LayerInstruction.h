#pragma once

#include "media/composition/Affine.h"
#include "media/composition/MediaTimeRange.h"

#include <QList>

namespace tavrin {

// How one video track is drawn during one instruction: where its picture goes (a transform
// from the source picture's stored pixels to output pixels) and how opaque it is.
//
// A transform or opacity set at a time holds until the next one. A ramp changes the opacity
// linearly over its range and leaves its end value behind. At any time the change that began
// last governs; when a ramp begins at the time a value is set, the ramp governs. Before the
// first change the transform is the identity and the opacity 1.
struct LayerInstruction {
    struct TransformChange {
        MediaTime time;
        Affine transform;
        friend bool operator==(const TransformChange&, const TransformChange&) = default;
    };
    struct OpacityChange {
        MediaTime time;
        double opacity = 1;
        friend bool operator==(const OpacityChange&, const OpacityChange&) = default;
    };
    struct OpacityRamp {
        MediaTimeRange range;
        double startOpacity = 1;
        double endOpacity = 1;
        friend bool operator==(const OpacityRamp&, const OpacityRamp&) = default;
    };

    int trackID = 0;
    QList<TransformChange> transforms;
    QList<OpacityChange> opacities;
    QList<OpacityRamp> ramps;

    Affine transformAt(const MediaTime& time) const;
    double opacityAt(const MediaTime& time) const;
};

} // namespace tavrin
