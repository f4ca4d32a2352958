/*
 * Asks an AI service for video concepts drawn from the project's footage analysis and keeps the
 * user's pick among them. A request copies its inputs, runs as the activity job, and writes its
 * answer back in one project change. Picking a concept is immediate and needs no job.
 */
#include "studio/StudioViewModel.h"

#include "ai/analysis/ConceptProposalService.h"
#include "async/Background.h"

#include <QPointer>

namespace tavrin {

void StudioViewModel::selectConcept(const VideoConcept& videoConcept) {
    changeProject([&videoConcept](StudioProject& p) {
        p.selectedConceptID = videoConcept.id;
        // A script the user has written is never replaced.
        if (p.script.trimmed().isEmpty())
            p.script = videoConcept.script;
        // The target duration is part of the plan signature: going from a 30-second concept to a
        // 45-second one and back makes the first one's saved plan match again.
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
    // Saved plans are keyed by concept id, so they go with the concepts they belong to.
    project.planCache = std::nullopt;
    project.selectedConceptID =
        concepts.isEmpty() ? std::nullopt : std::optional<QString>(concepts.first().id);
}

Async<void> StudioViewModel::runConceptsJob(FootageAnalysis analysis, VideoContext context,
                                            AIProviderChoice choice, std::stop_token token) {
    QPointer<StudioViewModel> self(this);
    auto asking = [analysis, context, choice, token] {
        return ConceptProposalService(choice).proposeConcepts(analysis, context, token);
    };
    const ConceptsAnswer answer = co_await background(asking);
    // A decoded answer is applied even when the job was cancelled meanwhile.
    if (!self)
        co_return;
    changeProject([&answer, &choice](StudioProject& p) {
        replaceConcepts(p, answer.concepts);
        // An answer whose cost is unknown adds zero.
        p.estimatedAICostUSD += usageCostUSD(answer.usage, choice.model).value_or(0);
    });
}

} // namespace tavrin
