#include "media/import/StillPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace tavrin {

namespace {

// The position nearest `ideal` (inside (low, high)) where the key frame changes, or -1.
// Two runs from one key frame would decode the same pictures twice, to no gain: the one
// with the later still waits as long as one run with both.
int nearestKeyFrameChange(const std::vector<double>& keys, int ideal, int low, int high) {
    int best = -1;
    for (int at = low + 1; at < high; ++at) {
        if (keys[at] != keys[at - 1] && (best < 0 || std::abs(at - ideal) < std::abs(best - ideal)))
            best = at;
    }
    return best;
}

// Within each run, the still after which nothing more of its key frame's pictures is
// needed: the last one read from it, or the first when every one of them is the key frame
// itself (the others then take the same picture again).
std::vector<bool> lastStillsFromEachKeyFrame(const std::vector<double>& keys,
                                             const std::vector<bool>& isKeyFrame,
                                             const std::vector<StillPlan::Run>& runs) {
    std::vector<bool> last(keys.size(), false);
    for (const StillPlan::Run& run : runs) {
        for (int first = run.begin; first < run.end;) {
            int end = first + 1;
            while (end < run.end && keys[end] == keys[first])
                ++end;
            const bool onlyKeyFrame = std::all_of(
                isKeyFrame.begin() + first, isKeyFrame.begin() + end, [](bool key) { return key; });
            last[onlyKeyFrame ? first : end - 1] = true;
            first = end;
        }
    }
    return last;
}

} // namespace

StillPlan StillPlan::make(const QList<double>& times, double tolerance,
                          const std::function<double(double)>& keyFrameOf, int runCount) {
    StillPlan plan;
    const int count = static_cast<int>(times.size());
    plan.order.resize(count);
    std::iota(plan.order.begin(), plan.order.end(), 0);
    // A time that is not a number sorts as 0, so the order stays well defined.
    const auto sortKey = [&times](int index) {
        return std::isnan(times[index]) ? 0.0 : times[index];
    };
    std::stable_sort(plan.order.begin(), plan.order.end(),
                     [&sortKey](int a, int b) { return sortKey(a) < sortKey(b); });
    if (count == 0)
        return plan;
    // The key frame each still's window is read from, and whether that key frame is itself
    // in the window (then it is the still).
    std::vector<double> keys(count);
    std::vector<bool> isKeyFrame(count);
    for (int at = 0; at < count; ++at) {
        const double time = times[plan.order[at]];
        keys[at] = keyFrameOf(time + tolerance);
        isKeyFrame[at] = keys[at] >= time - tolerance;
    }

    const int runs = std::clamp(runCount, 1, count);
    int begin = 0;
    for (int run = 1; run < runs && begin < count - 1; ++run) {
        const int ideal = std::max(begin + 1, run * count / runs);
        const int cut = nearestKeyFrameChange(keys, ideal, begin, count);
        if (cut < 0)
            break;
        plan.runs.push_back({begin, cut});
        begin = cut;
    }
    plan.runs.push_back({begin, count});
    plan.lastFromKeyFrame = lastStillsFromEachKeyFrame(keys, isKeyFrame, plan.runs);
    return plan;
}

} // namespace tavrin
