/*
 * Works out a layer's transform and opacity at a given time. Each query scans the change lists for
 * the latest start, so the lists need not be sorted. An invalid time compares unordered, matches
 * no change and yields the defaults.
 */
#include "media/composition/LayerInstruction.h"

namespace tavrin {

namespace {

// The change that began last at or before time (of equal starts, the one listed last).
template <typename Change, typename StartOf>
const Change* latestStartedBy(const QList<Change>& changes, const MediaTime& time,
                              StartOf startOf) {
    const Change* latest = nullptr;
    for (const Change& change : changes) {
        if (startOf(change) <= time && (!latest || startOf(change) >= startOf(*latest)))
            latest = &change;
    }
    return latest;
}

} // namespace

Affine LayerInstruction::transformAt(const MediaTime& time) const {
    const TransformChange* governing =
        latestStartedBy(transforms, time, [](const TransformChange& c) { return c.time; });
    return governing ? governing->transform : Affine::identity();
}

double LayerInstruction::opacityAt(const MediaTime& time) const {
    const OpacityChange* lastSet =
        latestStartedBy(opacities, time, [](const OpacityChange& c) { return c.time; });
    const OpacityRamp* lastRamp =
        latestStartedBy(ramps, time, [](const OpacityRamp& r) { return r.range.start; });
    // The strict comparison lets the ramp win a tie. A value set after the ramp began takes over
    // at once, even before the ramp has ended.
    if (!lastRamp || (lastSet && lastSet->time > lastRamp->range.start))
        return lastSet ? lastSet->opacity : 1.0;
    // A ramp that ends where it starts returns here, before the division by its duration.
    if (time >= lastRamp->range.end())
        return lastRamp->endOpacity;
    // For a ramp from 1 to 0 starting at 2 s and lasting 0.5 s, time 2.1 s gives progress 0.2 and
    // opacity 0.8.
    const double progress =
        (time - lastRamp->range.start).seconds() / lastRamp->range.duration.seconds();
    return lastRamp->startOpacity + (lastRamp->endOpacity - lastRamp->startOpacity) * progress;
}

} // namespace tavrin
