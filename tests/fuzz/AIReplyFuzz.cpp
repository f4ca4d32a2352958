// An AI model's answer, read as an editing plan and as a footage analysis over three clips
// (clip-1 and clip-2 last 10 s, clip-3 60 s). Reading fails only as a malformed response;
// the plan's validator fails only when no cut is usable. What they give back keeps the
// validator's and the analysis's promises: cuts lie inside their clip, last at least 0.5 s
// and together stay within the target length and its margin; at most six overlays, each
// at least 0.8 s long, lie in order inside the cuts without overlapping; moments lie inside
// their clip; at most three concepts suggest 5 to 180 s.

#include "ai/analysis/AIReplyDecoder.h"
#include "ai/analysis/EditingPlanValidator.h"
#include "ai/analysis/FootageAnalysisService.h"
#include "ai/analysis/TextSegmentation.h"
#include "fuzz/BrokenPromise.h"
#include "model/EditingPlan.h"

#include <cmath>

using namespace tavrin;

namespace {

constexpr double kTargetDuration = 30;
// With the 30 s target, the cuts may add up to 30.25 s.
constexpr double kOverrunMargin = 0.25;
constexpr double kShortestCut = 0.5;
constexpr double kShortestOverlay = 0.8;
constexpr qsizetype kMostOverlays = 6;
constexpr int kPurposeCharacters = 80;
constexpr int kOverlayCharacters = 90;
constexpr qsizetype kMostConcepts = 3;
constexpr double kShortestSuggestion = 5;
constexpr double kLongestSuggestion = 180;
// Room for the rounding of sums and differences of clip seconds.
constexpr double kTolerance = 1e-9;

QList<VideoAsset> clips() {
    QList<VideoAsset> assets;
    for (const double duration : {10.0, 10.0, 60.0}) {
        VideoAsset clip;
        // The list size before appending names the clip, so the IDs come from "0", "1" and "2" and
        // are the same in every run. A saved input therefore meets the same clips again.
        clip.id = QUuid::createUuidV5(QUuid(), QString::number(assets.size()));
        clip.duration = duration;
        assets.append(clip);
    }
    return assets;
}

// The pointer leads into the caller's list and is valid only while that list is unchanged. An
// unknown ID gives null, which liesInside counts as outside.
const VideoAsset* clipWithID(const QList<VideoAsset>& assets, const QUuid& id) {
    for (const VideoAsset& clip : assets) {
        if (clip.id == id)
            return &clip;
    }
    return nullptr;
}

bool liesInside(double start, double end, const VideoAsset* clip) {
    // Every comparison must hold, so a NaN time fails too. On a 10 s clip, 9.5 to 10 passes, while
    // 10 to 10 is empty and fails.
    return clip && start >= 0 && start < end && end <= clip->duration;
}

QString span(double start, double end) {
    // Seventeen significant digits tell any two doubles apart, so a report shows even a last-digit
    // overrun.
    return QStringLiteral("%1 ... %2").arg(start, 0, 'g', 17).arg(end, 0, 'g', 17);
}

// Checks each cut against its own clip and returns the summed length, which checkPlan uses as the
// end of the timeline for the overlays. Cuts of 2 to 5 s and 0 to 4 s give 7 s.
double expectCutsKept(const QList<VideoSegment>& cuts, const QList<VideoAsset>& assets) {
    double total = 0;
    for (const VideoSegment& cut : cuts) {
        fuzz::expect(liesInside(cut.start, cut.end, clipWithID(assets, cut.assetID)),
                     "a cut lies inside its clip", span(cut.start, cut.end));
        fuzz::expect(cut.end - cut.start >= kShortestCut - kTolerance, "a cut lasts at least 0.5 s",
                     span(cut.start, cut.end));
        // Counts user-perceived characters, which can be fewer than the QString's UTF-16 units.
        fuzz::expect(graphemeCount(cut.purpose) <= kPurposeCharacters,
                     "a cut's purpose is at most 80 characters", cut.purpose);
        total += cut.end - cut.start;
    }
    fuzz::expect(total <= kTargetDuration + kOverrunMargin + kTolerance,
                 "the cuts stay within the target length", QString::number(total, 'g', 17));
    return total;
}

// Overlay times are measured along the joined cuts, not within a source clip. Starting previousEnd
// at 0 also rules out a negative start. After an overlay ending at 2 s, the next may start at
// exactly 2 s but not at 1.9 s.
void expectOverlaysKept(const QList<CaptionSegment>& overlays, double timelineLength) {
    fuzz::expect(overlays.size() <= kMostOverlays, "at most six overlays");
    double previousEnd = 0;
    for (const CaptionSegment& overlay : overlays) {
        fuzz::expect(overlay.start >= previousEnd && overlay.end <= timelineLength + kTolerance,
                     "overlays lie in order inside the timeline", span(overlay.start, overlay.end));
        fuzz::expect(overlay.end - overlay.start >= kShortestOverlay,
                     "an overlay lasts at least 0.8 s", span(overlay.start, overlay.end));
        fuzz::expect(!overlay.text.isEmpty() && !overlay.text.contains(u'\n') &&
                         graphemeCount(overlay.text) <= kOverlayCharacters,
                     "an overlay's text is one line of at most 90 characters", overlay.text);
        previousEnd = overlay.end;
    }
}

// Decodes the reply, validates the plan and checks what is left. Only the two expected error types
// are caught; any other exception escapes to the fuzzer as a failure.
void checkPlan(const QByteArray& reply, const QList<VideoAsset>& assets) {
    EditingPlan plan;
    try {
        plan = decodeAIReply<EditingPlan>(reply);
    } catch (const AIError& error) {
        fuzz::expect(error.kind() == AIError::Kind::malformedResponse,
                     "an unreadable plan is a malformed response");
        return;
    }
    try {
        const EditingPlanValidator::ValidatedPlan validated =
            EditingPlanValidator::validatePlan(plan, assets, kTargetDuration);
        const double timelineLength = expectCutsKept(validated.cuts, assets);
        // A broken promise aborts rather than throws, so the catch below cannot hide one found
        // here.
        expectOverlaysKept(validated.overlays, timelineLength);
    } catch (const EditingPlanValidator::ValidationError&) {
    }
}

void checkAnalysis(const QByteArray& reply, const QList<VideoAsset>& assets) {
    using RawAnalysis = FootageAnalysisService::RawAnalysis;
    RawAnalysis raw;
    try {
        raw = decodeAIReply<RawAnalysis>(reply);
    } catch (const AIError& error) {
        fuzz::expect(error.kind() == AIError::Kind::malformedResponse,
                     "an unreadable analysis is a malformed response");
        return;
    }
    const QMap<QString, VideoAsset> byAlias = FootageAnalysisService::assetsByAlias(assets);
    // A reply without moments is read as an empty list.
    for (const RawAnalysis::Moment& answered : raw.moments.value_or(QList<RawAnalysis::Moment>{})) {
        // An answered moment may yield nothing; only those that are made have to lie inside their
        // clip.
        if (const auto moment = FootageAnalysisService::makeMoment(answered, byAlias))
            fuzz::expect(
                liesInside(moment->start, moment->end, clipWithID(assets, moment->assetID)),
                "a moment lies inside its clip", span(moment->start, moment->end));
    }
    VideoContext context;
    context.assets = assets;
    context.targetDuration = kTargetDuration;
    // The decoded concepts go in as the model gave them, so the count and the 5 to 180 s range are
    // checked on what makeConcepts returns.
    const QList<VideoConcept> concepts =
        FootageAnalysisService::makeConcepts(raw.concepts, context);
    fuzz::expect(concepts.size() <= kMostConcepts, "at most three concepts");
    for (const VideoConcept& made : concepts)
        fuzz::expect(made.suggestedDuration >= kShortestSuggestion &&
                         made.suggestedDuration <= kLongestSuggestion,
                     "a concept suggests 5 to 180 s", QString::number(made.suggestedDuration));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once and only read afterwards, so no input can affect the next.
    static const QList<VideoAsset> assets = clips();
    const QByteArray reply = fuzz::inputBytes(data, size);
    // The same bytes go through both readers, whether or not they decode as a plan.
    checkPlan(reply, assets);
    checkAnalysis(reply, assets);
    return 0;
}
