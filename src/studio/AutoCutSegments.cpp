#include "studio/AutoCutSegments.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tavrin {
namespace {

constexpr double kShortestUsableClip = 0.5;
constexpr double kShortestMaximumCut = 1.0;
// Bounds no real project reaches (every control stops at 180 s and no recording runs for
// ten days) but a hand-edited file may pass: beyond them the number of cuts and their
// positions stop being sane numbers. The target's bound only limits how many cuts are made,
// so footage within a longer target is still used whole.
constexpr double kLongestTarget = 3600;
constexpr double kLongestUsableClip = 864000;

const QString kFullClipPurpose = QStringLiteral("Full clip");
const QString kAutoCutPurpose = QStringLiteral("Auto cut %1");

struct Share {
    QUuid clipID;
    double duration = 0;
    qsizetype cuts = 0;
};

// Makes the shares add up to the wanted number of cuts, walking the clips longest first
// (equal lengths in project order), round and round, one cut added or taken per step. A clip
// keeps at least one cut, so with too many clips the total may stay above the wanted number.
void correctShares(QList<Share>& shares, qsizetype wanted) {
    QList<qsizetype> order(shares.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return shares.at(a).duration > shares.at(b).duration;
    });
    const auto total = [&] {
        return std::accumulate(shares.cbegin(), shares.cend(), qsizetype(0),
                               [](qsizetype sum, const Share& share) { return sum + share.cuts; });
    };
    const auto anyCanGive = [&] {
        return std::any_of(shares.cbegin(), shares.cend(),
                           [](const Share& share) { return share.cuts >= 2; });
    };
    qsizetype difference = wanted - total();
    for (qsizetype step = 0; difference != 0; ++step) {
        Share& share = shares[order.at(step % order.size())];
        if (difference > 0) {
            ++share.cuts;
            --difference;
        } else if (!anyCanGive()) {
            return;
        } else if (share.cuts >= 2) {
            --share.cuts;
            ++difference;
        }
    }
}

// Long enough to cut from and no longer than any real recording; a NaN length is neither.
bool isUsable(const VideoAsset& clip) {
    return clip.duration >= kShortestUsableClip && clip.duration <= kLongestUsableClip;
}

QList<VideoSegment> fullClipCuts(const QList<VideoAsset>& usable) {
    QList<VideoSegment> cuts;
    for (const VideoAsset& clip : usable)
        cuts.append(fullClipCut(clip));
    return cuts;
}

} // namespace

VideoSegment fullClipCut(const VideoAsset& clip) {
    VideoSegment cut;
    cut.assetID = clip.id;
    cut.start = 0;
    cut.end = clip.duration;
    cut.purpose = kFullClipPurpose;
    return cut;
}

QList<VideoSegment> autoCutSegments(const QList<VideoAsset>& assets,
                                    const VideoTemplate& videoTemplate, double targetDuration) {
    QList<VideoAsset> usable;
    std::copy_if(assets.cbegin(), assets.cend(), std::back_inserter(usable), isUsable);
    const double footage =
        std::accumulate(usable.cbegin(), usable.cend(), 0.0,
                        [](double sum, const VideoAsset& clip) { return sum + clip.duration; });
    // A target that is not a number gives nothing, as one of 0 does.
    if (usable.isEmpty() || footage <= 0 || !(targetDuration > 0))
        return {};
    if (targetDuration >= footage)
        return fullClipCuts(usable);
    const double target = std::min(targetDuration, kLongestTarget);

    const double longestCut = std::max(kShortestMaximumCut, videoTemplate.maxCutLength);
    const qsizetype cutCount =
        std::max(static_cast<qsizetype>(std::ceil(target / longestCut)), usable.size());
    QList<Share> shares;
    for (const VideoAsset& clip : usable) {
        const double exact = clip.duration * static_cast<double>(cutCount) / footage;
        shares.append({clip.id, clip.duration,
                       std::max(static_cast<qsizetype>(std::round(exact)), qsizetype(1))});
    }
    correctShares(shares, cutCount);

    QList<VideoSegment> cuts;
    const double longestByTarget = target / static_cast<double>(cutCount);
    for (const Share& share : shares) {
        const auto count = static_cast<double>(share.cuts);
        const double length = std::min(share.duration / count, longestByTarget);
        for (qsizetype j = 0; j < share.cuts; ++j) {
            const double centre = (static_cast<double>(j) + 0.5) * share.duration / count;
            const double start =
                std::min(std::max(centre - length * 0.5, 0.0), share.duration - length);
            VideoSegment cut;
            cut.assetID = share.clipID;
            cut.start = start;
            cut.end = start + length;
            cut.purpose = kAutoCutPurpose.arg(cuts.size() + 1);
            cuts.append(cut);
        }
    }
    return cuts;
}

} // namespace tavrin
