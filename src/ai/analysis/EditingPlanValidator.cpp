/*
 * Checks a plan's cuts one by one in plan order, shortens the surviving list to the target, and
 * then fits overlays onto the length that is left. The order matters: repeats are judged against
 * cuts already kept, and overlays need the final total. Each stage appends to one list of notes,
 * so they read in the order the repairs happened. An error is thrown as soon as no cut remains,
 * before overlays are looked at.
 */
#include "ai/analysis/EditingPlanValidator.h"

#include "ai/analysis/FootageAnalysisService.h"
#include "ai/analysis/PromptNumbers.h"
#include "ai/analysis/SpanClamp.h"
#include "ai/analysis/TextSegmentation.h"

#include <QMap>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavrin {

namespace {

// Lengths and margins are in seconds, and the two character limits count graphemes. Some are
// deliberately wider than the prompt's rules, which ask for cuts of at least 1.5 seconds and at
// most four overlays.
constexpr double kShortestCut = 0.5;
constexpr double kRepeatAllowanceShare = 0.5;
constexpr double kOverrunMargin = 0.25;
constexpr double kShortestOverlay = 0.8;
constexpr qsizetype kMostOverlays = 6;
constexpr int kPurposeCharacters = 80;
constexpr int kOverlayCharacters = 90;

double lengthOf(double start, double end) {
    const double length = end - start;
    return length >= 0 ? length : 0.0;
}

QString cutNote(int number, const char* rest) {
    return QStringLiteral("Cut %1 %2").arg(QString::number(number), QLatin1String(rest));
}

// Overlap is allowed up to half of the shorter cut. Against a kept cut 2 to 6, a new one 5 to 8
// shares 1 second, within its allowance of 1.5, and passes; 3 to 6 shares 3 and is a repeat. Cuts
// that do not touch give a negative overlap, which is under any allowance.
bool repeatsKeptFootage(const VideoSegment& cut, const QList<VideoSegment>& kept) {
    const double length = cut.end - cut.start;
    for (const VideoSegment& other : kept) {
        if (other.assetID != cut.assetID)
            continue;
        const double otherLength = other.end - other.start;
        const double overlap = std::min(cut.end, other.end) - std::max(cut.start, other.start);
        const double allowance =
            otherLength < 0 ? 0.0 : kRepeatAllowanceShare * std::min(length, otherLength);
        if (overlap > allowance)
            return true;
    }
    return false;
}

// One cut of the plan checked and repaired; nothing when it must go. Notes are added
// in the order the checks run.
std::optional<VideoSegment> checkCut(const EditingPlan::Cut& cut, int number,
                                     const QMap<QString, VideoAsset>& clips,
                                     const QList<VideoSegment>& kept, QStringList& notes) {
    // The alias is trimmed and lower-cased before the lookup, so the map's keys have to be lower
    // case to match.
    const auto clip = clips.constFind(trimmedSpacesAndTabs(cut.clip).toLower());
    if (clip == clips.constEnd()) {
        notes.append(cutNote(number, "referred to an unknown clip and was removed."));
        return std::nullopt;
    }
    // Must come before the length check: comparisons with NaN are false, so such a cut would not
    // be caught as too short.
    if (!std::isfinite(cut.start) || !std::isfinite(cut.end)) {
        notes.append(cutNote(number, "had invalid times and was removed."));
        return std::nullopt;
    }
    const double start = clampToSpan(cut.start, clip->duration);
    const double end = clampToSpan(cut.end, clip->duration);
    if (start != cut.start || end != cut.end)
        notes.append(cutNote(number, "ran outside its clip and was trimmed to fit."));
    // Measured after trimming, so a cut that mostly lay outside its clip can leave two notes, one
    // for the trim and one for the removal.
    if (end - start < kShortestCut) {
        notes.append(cutNote(number, "was too short to use and was removed."));
        return std::nullopt;
    }
    VideoSegment segment;
    segment.assetID = clip->id;
    segment.start = start;
    segment.end = end;
    segment.purpose = graphemePrefix(cut.purpose, kPurposeCharacters);
    segment.framing = std::nullopt;
    segment.offsetX = 0;
    segment.offsetY = 0;
    segment.isMuted = false;
    if (repeatsKeptFootage(segment, kept)) {
        notes.append(cutNote(number, "repeated footage already used and was removed."));
        return std::nullopt;
    }
    return segment;
}

// Cuts from the end until the total is within the margin of the target; gives the
// total that is left.
double shortenToTarget(QList<VideoSegment>& cuts, double total, double target) {
    // With a target of 10 and cuts of 6, 4 and 1.5, the excess of 1.5 would leave the last cut
    // empty, so it is dropped and the total becomes 10. Had the cuts been 6 and 5.5, the last
    // would be trimmed to 4. Dropping a short cut can also end slightly under the target.
    while (!cuts.isEmpty() && total > target + kOverrunMargin) {
        const double excess = total - target;
        VideoSegment& last = cuts.last();
        const double lastLength = lengthOf(last.start, last.end);
        if (lastLength - excess >= kShortestCut) {
            last.end -= excess;
            return total - excess;
        }
        total -= lastLength;
        cuts.removeLast();
    }
    return total;
}

bool startsBefore(const EditingPlan::Overlay& a, const EditingPlan::Overlay& b) {
    // Starts that are not numbers go last so the order stays a strict weak order;
    // such overlays are never placed, so where they stand changes nothing else.
    if (std::isnan(a.start) || std::isnan(b.start))
        return !std::isnan(a.start) && std::isnan(b.start);
    return a.start < b.start;
}

QString overlayNote(qsizetype unplaced) {
    const bool one = unplaced == 1;
    return QStringLiteral("%1 text overlay%2 could not be placed and %3 removed.")
        .arg(QString::number(unplaced), one ? QString() : QStringLiteral("s"),
             one ? QStringLiteral("was") : QStringLiteral("were"));
}

} // namespace

QString EditingPlanValidator::ValidationError::message() const {
    return QString::fromUtf8("The AI\u2019s editing plan didn\u2019t contain any usable cuts.");
}

EditingPlanValidator::ValidatedPlan
EditingPlanValidator::validatePlan(const EditingPlan& plan, const QList<VideoAsset>& assets,
                                   double targetDuration) {
    const QMap<QString, VideoAsset> clips = FootageAnalysisService::assetsByAlias(assets);

    ValidatedPlan result;
    for (qsizetype p = 0; p < plan.cuts.size(); ++p) {
        // Numbered by place in the plan, counting removed cuts too, so a note points at the cut
        // the model wrote.
        const int number = static_cast<int>(p + 1);
        if (auto cut = checkCut(plan.cuts.at(p), number, clips, result.cuts, result.notes))
            result.cuts.append(*cut);
    }
    if (result.cuts.isEmpty())
        throw ValidationError(ValidationError::Kind::nothingUsable);

    double total = 0;
    for (const VideoSegment& cut : result.cuts)
        total += lengthOf(cut.start, cut.end);
    if (total > targetDuration + kOverrunMargin) {
        total = shortenToTarget(result.cuts, total, targetDuration);
        result.notes.append(QStringLiteral("The plan ran longer than %1 seconds and was shortened.")
                                .arg(promptWholeSeconds(targetDuration)));
        // Shortening can empty the list when the target is under half a second: a single 3-second
        // cut with a target of 0.2 cannot be trimmed that far and is dropped.
        if (result.cuts.isEmpty())
            throw ValidationError(ValidationError::Kind::nothingUsable);
    }
    result.overlays = placeOverlays(plan.overlays, result.notes, total);
    return result;
}

QList<CaptionSegment>
EditingPlanValidator::placeOverlays(const QList<EditingPlan::Overlay>& overlays, QStringList& notes,
                                    double timelineLength) {
    QList<EditingPlan::Overlay> ordered = overlays;
    // Sorting by start lets the loop compare with the last placed overlay alone; equal starts keep
    // the plan's order.
    std::stable_sort(ordered.begin(), ordered.end(), startsBefore);

    QList<CaptionSegment> placed;
    qsizetype unplaced = 0;
    for (const EditingPlan::Overlay& overlay : ordered) {
        // Runs of white space and line breaks become one space; the ends are trimmed.
        const QString text = overlay.text.simplified();
        if (text.isEmpty() || !std::isfinite(overlay.start) || !std::isfinite(overlay.end) ||
            placed.size() >= kMostOverlays) {
            ++unplaced;
            continue;
        }
        double start = clampToSpan(overlay.start, timelineLength);
        const double end = clampToSpan(overlay.end, timelineLength);
        // An overlapping overlay starts later instead of being dropped. After one at 0 to 3, 2 to
        // 5 becomes 3 to 5, but 2 to 3.5 keeps only 0.5 seconds and is counted as unplaced.
        if (!placed.isEmpty())
            start = std::max(start, placed.last().end);
        if (end - start < kShortestOverlay) {
            ++unplaced;
            continue;
        }
        CaptionSegment caption;
        caption.kind = CaptionKind::overlay;
        caption.text = graphemePrefix(text, kOverlayCharacters);
        caption.start = start;
        caption.end = end;
        caption.position = std::nullopt;
        placed.append(caption);
    }
    if (unplaced > 0)
        notes.append(overlayNote(unplaced));
    return placed;
}

} // namespace tavrin
