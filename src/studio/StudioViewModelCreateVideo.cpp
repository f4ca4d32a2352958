/*
 * Turns the selected concept into a timeline, by reusing a saved AI plan, requesting a new one, or
 * falling back to a standard edit. A signature hashed from the plan's inputs decides whether a
 * saved plan still counts. New and saved plans alike pass through the validator before they reach
 * the timeline. A new plan is requested in the activity job, and it is stored with the signature
 * taken when the request was made.
 */
#include "studio/StudioViewModel.h"

#include "ai/analysis/EditingPlanRequest.h"
#include "ai/analysis/EditingPlanService.h"
#include "ai/analysis/EditingPlanValidator.h"
#include "ai/vendors/AIError.h"
#include "async/Background.h"
#include "model/Cancellation.h"
#include "model/PreferenceKey.h"
#include "model/PreferenceStore.h"
#include "model/StoredDate.h"
#include "model/UuidText.h"
#include "storage/DiagnosticsLog.h"
#include "studio/SelectedConcept.h"
#include "studio/Sha256Hex.h"

#include <QPointer>

#include <array>
#include <charconv>
#include <cmath>

namespace tavrin {

namespace {

// Separates the texts of a plan signature; it cannot be typed into a text field.
constexpr char16_t kSignatureSeparator = u'\u001F';

const QString kStandardEditNotice = QStringLiteral("Created with the standard editor (no AI).");
const QString kReusedPlanNotice =
    QStringLiteral("Reused this concept’s saved editing plan. No AI request was made.");
// Shown when the answer was malformed and no plan came out of it; the notice below is for a plan
// that was read but failed validation.
const QString kUnreadablePlanNotice =
    QStringLiteral("The AI’s plan couldn’t be read, so a standard edit was created instead.");
const QString kUnusablePlanNotice =
    QStringLiteral("The AI’s plan couldn’t be used, so a standard edit was created instead.");

// The shortest decimal text that reads back as the same number, a whole number with one
// decimal ("30.0", "12.25"), the same in every locale.
QString signatureNumber(double value) {
    // Large enough for any double in fixed notation: the largest have 309 digits before the point,
    // the smallest well over 300 after it.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    // Infinity and NaN come out as words, so they get no decimal.
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

void StudioViewModel::createVideo(bool regenerate) {
    createVideoWith(regenerate, {});
}

// Every path hands the caller's change on exactly once: alone, with the standard edit, or with the
// reused timeline. A new return must do the same, or the change is lost.
void StudioViewModel::createVideoWith(bool regenerate, const ProjectChange& alongside) {
    // Decisions are made on the project as the change would leave it, while project_ itself is
    // still untouched.
    const StudioProject planned = projectWith(alongside);
    if (planned.assets.isEmpty()) {
        changeProjectAlone(alongside);
        setErrorMessage(QStringLiteral("Import a video before creating an edit."));
        return;
    }
    const std::optional<VideoConcept> chosen = selectedConcept(planned);
    if (!chosen || !planned.analysis) {
        createStandardEditWith(kStandardEditNotice, alongside);
        return;
    }
    EditingPlanRequest request;
    request.videoConcept = *chosen;
    request.analysis = *planned.analysis;
    request.assets = planned.assets;
    request.targetDuration = planned.timeline.targetDuration;
    request.signature = planSignatureOf(planned, *chosen);

    // Regenerating skips the lookup, so a matching plan is asked for again and then overwritten in
    // the cache.
    if (!regenerate && planned.planCache) {
        const auto saved = planned.planCache->constFind(chosen->id);
        if (saved != planned.planCache->constEnd() && saved->signature == request.signature) {
            try {
                // A matching signature does not replace validation; the cuts and overlays applied
                // are the validator's, not the raw plan's.
                const EditingPlanValidator::ValidatedPlan validated =
                    EditingPlanValidator::validatePlan(saved->plan, request.assets,
                                                       request.targetDuration);
                applyTimelineWith(validated.cuts, validated.overlays, alongside);
                setNotices(QStringList{kReusedPlanNotice} + validated.notes);
                return;
            } catch (const EditingPlanValidator::ValidationError&) {
                // A saved plan that no longer fits is asked for again.
            }
        }
    }

    try {
        // Any failure to choose a provider leads to the standard edit here, whereas generating
        // concepts stops without one.
        request.choice = chooseAIProvider();
    } catch (...) {
        createStandardEditWith(kStandardEditNotice, alongside);
        return;
    }
    // The plan comes back later, as a change of its own; the project says now what it was
    // asked for.
    changeProjectAlone(alongside);
    // This call takes no project argument, so it comes after the change above, which the other
    // request fields already include through the planned copy.
    request.context = makeVideoContext();
    startActivity(QStringLiteral("Generating editing plan"), std::nullopt,
                  [this, request](std::stop_token token) { return runPlanJob(request, token); });
}

// The request is taken by value so that the coroutine owns it across the wait, whatever happens to
// the caller's copy.
Async<void> StudioViewModel::runPlanJob(EditingPlanRequest request, std::stop_token token) {
    QPointer<StudioViewModel> self(this);
    std::optional<PlanAnswer> answer;
    auto asking = [request, token] {
        return EditingPlanService(request.choice)
            .requestPlan(request.videoConcept, request.analysis, request.context, token);
    };
    try {
        answer = co_await background(asking);
    } catch (const AIError& error) {
        // Only a malformed response is absorbed, leaving the answer empty; other errors go on to
        // the activity runner, which ends the job as failed.
        if (error.kind() != AIError::Kind::malformedResponse)
            throw;
    }
    // An answer that arrives after cancellation is dropped here, before a standard edit or a new
    // timeline can replace the current one.
    throwIfCancelled(token);
    if (!answer) {
        if (self)
            createStandardEdit(kUnreadablePlanNotice);
        co_return;
    }

    std::optional<EditingPlanValidator::ValidatedPlan> validated;
    try {
        // Checked against the assets and duration sent with the request, not the project's present
        // ones.
        validated = EditingPlanValidator::validatePlan(answer->plan, request.assets,
                                                       request.targetDuration);
    } catch (const EditingPlanValidator::ValidationError& error) {
        logInfo(QStringLiteral("AI plan rejected: ") + error.message());
    }
    // The wait may have outlived this object, and everything below touches its members.
    if (!self)
        co_return;
    if (!validated) {
        createStandardEdit(kUnusablePlanNotice);
        co_return;
    }

    // Timeline, cost and cache entry go into the project as one change.
    applyTimelineWith(validated->cuts, validated->overlays, [&request, &answer](StudioProject& p) {
        p.estimatedAICostUSD += usageCostUSD(answer->usage, request.choice.model).value_or(0);
        auto cache = p.planCache.value_or(QMap<QString, CachedEditingPlan>{});
        // Each concept keeps one plan, the latest. If the project was edited during the wait, this
        // older signature no longer matches and the next create asks again.
        cache.insert(request.videoConcept.id,
                     CachedEditingPlan{request.signature, answer->plan, request.choice.model,
                                       currentStoredDate()});
        p.planCache = std::move(cache);
    });
    // The plan's own notes come first, then the validator's; blank notes are left out.
    QStringList notices;
    const QString planNotes = answer->plan.notes.trimmed();
    if (!planNotes.isEmpty())
        notices.append(planNotes);
    setNotices(notices + validated->notes);
}

// Makes the same match as creating a video does, but without validating, so true does not promise
// that the plan will be reused.
bool StudioViewModel::hasCurrentSavedPlan() const {
    const std::optional<VideoConcept> chosen = selectedConcept(project_);
    if (!chosen || !project_.planCache)
        return false;
    const auto saved = project_.planCache->constFind(chosen->id);
    return saved != project_.planCache->constEnd() && saved->signature == planSignature(*chosen);
}

QString StudioViewModel::planSignature(const VideoConcept& videoConcept) const {
    return planSignatureOf(project_, videoConcept);
}

QString StudioViewModel::planSignatureOf(const StudioProject& project,
                                         const VideoConcept& videoConcept) const {
    // Order and number format are part of the hash: changing either makes saved plans stop
    // matching, and they are requested again.
    QStringList parts{
        videoConcept.name,
        videoConcept.summary,
        videoConcept.hook,
        videoConcept.script,
        signatureNumber(project.timeline.targetDuration),
        project.timeline.templateID,
        // Unlike the prompt, no fallback language: the stored choice is what counts.
        services_.preferences->string(PreferenceKey::aiLanguage).value_or(QString()),
        project.product.name,
        project.product.details,
        project.analysis
            ? signatureNumber(static_cast<double>(project.analysis->date.toMSecsSinceEpoch()) /
                              1000.0)
            : QString(),
    };
    // Assets count in list order, so reordering them, like adding or removing one, gives a new
    // signature.
    for (const VideoAsset& asset : project.assets)
        parts.append(uuidText(asset.id) + QLatin1Char(':') + signatureNumber(asset.duration));
    // The separator keeps neighbouring texts apart: "ab", "c" and "a", "bc" would otherwise join
    // to the same string.
    return sha256Hex(parts.join(QChar(kSignatureSeparator)));
}

} // namespace tavrin
