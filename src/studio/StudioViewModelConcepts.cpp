#include "studio/StudioViewModel.h"

#include "ai/analysis/AIReplyDecoder.h"
#include "ai/analysis/FootageAnalysisService.h"
#include "async/Background.h"
#include "studio/AIProviderChoice.h"

#include <QPointer>

namespace tavrin {

namespace {

constexpr int kMaxOutputTokens = 8000;

QString conceptsPrompt(const VideoContext& context, const FootageAnalysis& analysis) {
    return FootageAnalysisService::contextText(context) +
           QStringLiteral("\n\nEarlier analysis of the footage:\n") +
           FootageAnalysisService::analysisDigest(analysis, context.assets) +
           QStringLiteral(
               "\n\nPropose exactly three new video concepts that tell genuinely different "
               "stories with this footage: a problem-and-solution angle, an actual product test, "
               "and an honest review. Each needs a short name, a one-sentence summary, an opening "
               "hook of at most 12 words, and a narration script that fits its suggested "
               "duration. Write hooks and scripts in ") +
           context.language +
           QStringLiteral(". Use \"footageNote\" only when the footage cannot fully support a "
                          "concept; otherwise leave it empty.");
}

struct ConceptsAnswer {
    QList<VideoConcept> concepts;
    std::optional<AIUsage> usage;
};

// Blocks until the provider answers; throws its errors, Cancelled, or malformedResponse.
ConceptsAnswer askForConcepts(const FootageAnalysis& analysis, const VideoContext& context,
                              const AIProviderChoice& choice, std::stop_token token) {
    StructuredRequest request;
    request.system = FootageAnalysisService::systemPrompt();
    request.prompt = conceptsPrompt(context, analysis);
    request.schemaJSON = FootageAnalysisService::analysisSchema(false);
    request.schemaName = QStringLiteral("video_concepts");
    request.maxOutputTokens = kMaxOutputTokens;
    const StructuredResponse response =
        choice.provider->sendStructuredRequest(request, choice.model, token);
    const auto raw = decodeAIReply<FootageAnalysisService::RawAnalysis>(response.json);
    return {FootageAnalysisService::makeConcepts(raw.concepts, context), response.usage};
}

} // namespace

void StudioViewModel::selectConcept(const VideoConcept& videoConcept) {
    changeProject([&videoConcept](StudioProject& p) {
        p.selectedConceptID = videoConcept.id;
        // A script the user has written is never replaced.
        if (p.script.trimmed().isEmpty())
            p.script = videoConcept.script;
        p.timeline.targetDuration = videoConcept.suggestedDuration;
    });
}

void StudioViewModel::generateConcepts() {
    if (!project_.analysis)
        return;
    const std::optional<AIProviderChoice> choice = chooseAIProviderOrShowFailure();
    if (!choice)
        return;
    startActivity(QStringLiteral("Generating concepts"), std::nullopt,
                  [this, analysis = *project_.analysis, context = makeVideoContext(),
                   choice = *choice](std::stop_token token) {
                      return runConceptsJob(analysis, context, choice, token);
                  });
}

void StudioViewModel::replaceConcepts(StudioProject& project, const QList<VideoConcept>& concepts) {
    project.concepts = concepts;
    project.planCache = std::nullopt;
    project.selectedConceptID =
        concepts.isEmpty() ? std::nullopt : std::optional<QString>(concepts.first().id);
}

Async<void> StudioViewModel::runConceptsJob(FootageAnalysis analysis, VideoContext context,
                                            AIProviderChoice choice, std::stop_token token) {
    QPointer<StudioViewModel> self(this);
    auto asking = [analysis, context, choice, token] {
        return askForConcepts(analysis, context, choice, token);
    };
    const ConceptsAnswer answer = co_await background(asking);
    // A decoded answer is applied even when the job was cancelled meanwhile.
    if (!self)
        co_return;
    changeProject([&answer, &choice](StudioProject& p) {
        replaceConcepts(p, answer.concepts);
        p.estimatedAICostUSD += usageCostUSD(answer.usage, choice.model).value_or(0);
    });
}

} // namespace tavrin
