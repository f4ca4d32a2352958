/*
 * Runs the AI analysis of the project's footage in two stages, with the user's consent between
 * them. requestAnalysis estimates frames, tokens and cost and puts them in a confirmation; only
 * its action calls runAnalysis. That starts an activity whose job samples frames on a worker,
 * sends them on a worker, and then writes the outcome into the project. The job works from copies
 * taken at the start and checks for cancellation and for the controller's survival after each
 * wait.
 */
#include "studio/StudioViewModel.h"

#include "ai/analysis/FootageAnalysisService.h"
#include "ai/analysis/TextSegmentation.h"
#include "ai/vendors/AIProviderChoice.h"
#include "ai/vendors/ModelPrice.h"
#include "async/Background.h"
#include "media/import/FrameSampler.h"
#include "model/Cancellation.h"
#include "storage/ProjectStore.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

// What the analysis samples and sends.
constexpr int kMostFrames = 12;
// kFramesPerSecondEstimate below is the inverse of this, so the two have to change together or the
// frame count shown to the user drifts from the sampling interval.
constexpr double kSecondsPerFrame = 4.0;
constexpr double kFrameLongestSide = 512;
constexpr double kFrameJPEGQuality = 0.6;

// The estimate shown before sending: the prompt's characters and the fixed instructions at
// about four characters a token, a flat cost per still, the system text, and a full answer.
constexpr double kFramesPerSecondEstimate = 0.25;
constexpr qint64 kInstructionCharacters = 2000;
constexpr qint64 kCharactersPerToken = 4;
constexpr qint64 kTokensPerFrame = 400;
constexpr qint64 kSystemTokens = 600;
constexpr qint64 kAnswerTokens = 3000;

// One still per four seconds, at least one per clip, at most kMostFrames. Two clips of 30 seconds
// in total give ceil(7.5) = 8 frames; 60 seconds would give 15 and is capped at 12.
int estimatedFrameCount(const QList<VideoAsset>& assets) {
    double total = 0;
    for (const VideoAsset& asset : assets)
        total += asset.duration;
    // A length that is not a number leaves the budget at its largest.
    const double wanted =
        std::max(std::ceil(kFramesPerSecondEstimate * total), static_cast<double>(assets.size()));
    // The argument order matters for NaN: std::max and std::min return their first argument when
    // the comparison is false, so NaN passes through the max above and becomes kMostFrames here,
    // before the cast to int, which would be undefined for NaN.
    return static_cast<int>(std::min(static_cast<double>(kMostFrames), wanted));
}

qint64 estimatedInputTokens(const VideoContext& context, int frames) {
    const qint64 characters = graphemeCount(FootageAnalysisService::contextText(context));
    // With 6000 characters and 8 frames this is 8000 / 4 + 8 * 400 + 600 = 5800 tokens.
    return (characters + kInstructionCharacters) / kCharactersPerToken + frames * kTokensPerFrame +
           kSystemTokens;
}

QString whatIsSent(const StudioProject& project) {
    // Starts with a space because requestAnalysis puts it straight after the frame number.
    QString text = QStringLiteral(" still frames from your clips, plus the product name");
    if (!project.product.details.isEmpty())
        text += QStringLiteral(" and description");
    if (!project.transcripts.isEmpty())
        text += QStringLiteral(" and transcript");
    return text;
}

} // namespace

void StudioViewModel::requestAnalysis() {
    if (project_.assets.isEmpty()) {
        setErrorMessage(QStringLiteral("Import a video before analyzing."));
        return;
    }
    // The provider is settled before the question is built, because the message names it and its
    // model and prices the request by that model.
    const std::optional<AIProviderChoice> chosen = chooseAIProviderOrShowFailure();
    if (!chosen)
        return;
    const AIProviderChoice& choice = *chosen;
    const QString providerName = choice.provider->descriptor().name;
    const int frames = estimatedFrameCount(project_.assets);
    const qint64 inputTokens = estimatedInputTokens(makeVideoContext(), frames);

    QString message = QStringLiteral("Tavrin will send about ") + QString::number(frames) +
                      whatIsSent(project_) + QStringLiteral(", to ") + providerName +
                      QStringLiteral(" (") + choice.model +
                      QStringLiteral("). Your video files stay on this computer.\n\n"
                                     "This uses your own API credits: ") +
                      usageSummaryText(inputTokens, kAnswerTokens, choice.model);
    message += costWarning(inputTokens, kAnswerTokens, choice.model).value_or(QString());

    UploadConfirmation question;
    question.title = QStringLiteral("Send frames to ") + providerName + QLatin1Char('?');
    question.message = message;
    question.confirmLabel = QStringLiteral("Analyze Video");
    // The copied choice makes the run use the provider and model the user agreed to, even if the
    // selection changes while the question is open. The QPointer makes a late answer harmless once
    // the controller is gone.
    question.action = [self = QPointer<StudioViewModel>(this), choice] {
        if (self)
            self->runAnalysis(choice.provider, choice.model);
    };
    setConfirmation(std::move(question));
}

void StudioViewModel::runAnalysis(std::shared_ptr<AIProvider> provider, const QString& model) {
    const AIProviderChoice choice{std::move(provider), model};
    // The project, store and context are copied into the job here, so later edits don't alter what
    // is sampled and sent.
    startActivity(QStringLiteral("Preparing footage"), ProjectStatus::analyzing,
                  [this, project = project_, store = services_.store, context = makeVideoContext(),
                   choice](std::stop_token token) {
                      return runAnalysisJob(project, store, context, choice, token);
                  });
}

Async<void> StudioViewModel::runAnalysisJob(StudioProject project, ProjectStore store,
                                            VideoContext context, AIProviderChoice choice,
                                            std::stop_token token) {
    QPointer<StudioViewModel> self(this);
    // Captures values and not the controller, because it runs on a worker while the controller may
    // change or be destroyed.
    auto sampling = [project, store, token] {
        QList<ClipFile> clips;
        for (const VideoAsset& asset : project.assets)
            clips.append({asset, store.locateAsset(asset, project.id).filePath});
        return sampleFrames(clips, kMostFrames, kSecondsPerFrame, kFrameLongestSide,
                            kFrameJPEGQuality, token);
    };
    const QList<VideoFrame> frames = co_await background(sampling);
    throwIfCancelled(token);
    if (!self)
        throw Cancelled();
    // If the activity has been cleared in the meantime, it is not brought back.
    if (activity_)
        setActivity(StudioActivity{QStringLiteral("Analyzing scenes"), std::nullopt});

    auto analysis = [frames, context, choice, token] {
        return FootageAnalysisService::analyzeFootage(frames, context, *choice.provider,
                                                      choice.model, token);
    };
    const AnalysisOutcome outcome = co_await background(analysis);
    throwIfCancelled(token);
    if (!self)
        throw Cancelled();

    // The outcome is applied to the project as it is now, not to the copy the job started from, so
    // edits made during the run aren't overwritten wholesale. One change holds all of it, so
    // analysis, concepts, provider and cost stay in step.
    changeProject([&outcome, &choice](StudioProject& p) {
        p.analysis = outcome.analysis;
        replaceConcepts(p, outcome.concepts);
        p.aiProviderID = choice.provider->descriptor().id;
        // An unknown cost counts as zero here, so the analysis is kept even when it can't be
        // priced.
        p.estimatedAICostUSD += usageCostUSD(outcome.usage, choice.model).value_or(0);
    });
}

} // namespace tavrin
