#pragma once

#include <QList>

#include <functional>
#include <vector>

namespace tavrin {

// How a batch of stills of one movie is read, each from a window of `tolerance` either
// side of its time: the times in ascending order, cut into runs that separate decoders
// read side by side. Each run is read forward, so it decodes every picture at most once;
// the cuts fall where the key frame before a window's end changes, so no two runs decode
// the same pictures. Within a run, decoding stops after the last still taken from one
// key frame's pictures, since the next still seeks to another.
struct StillPlan {
    // Positions in `order`, [begin, end).
    struct Run {
        int begin = 0;
        int end = 0;
    };

    // Indices into the times, in ascending time (equal times keep their order).
    std::vector<int> order;
    std::vector<Run> runs;
    // By position: no still after this one needs the pictures that follow its own.
    std::vector<bool> lastFromKeyFrame;

    // At most `runCount` runs of about equal length, none empty, never two from one key
    // frame. `keyFrameOf` gives the last key frame at or before a time.
    static StillPlan make(const QList<double>& times, double tolerance,
                          const std::function<double(double)>& keyFrameOf, int runCount);
};

} // namespace tavrin
