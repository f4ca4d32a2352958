/*
 * Asks for an editing plan in one structured request and returns the decoded plan with its usage.
 * The prompt gives the context and the analysis digest first, then the chosen concept, then the
 * rules for cuts and overlays. Those rules are only requests to the model: nothing here checks the
 * answer against them, and the validator applies its own, looser limits afterwards.
 */
#include "ai/analysis/EditingPlanService.h"

#include "ai/analysis/AIReplyDecoder.h"
#include "ai/analysis/FootageAnalysisService.h"
#include "ai/analysis/OutputTokenBudget.h"
#include "ai/analysis/PromptNumbers.h"

#include <utility>

namespace tavrin {

namespace {

// Cut times are asked for in seconds inside the clip, overlay times in seconds on the finished
// video. The validator clamps each against that same scale, so the two must not be mixed up when
// the wording changes.
QString editingPlanPrompt(const VideoConcept& chosen, const FootageAnalysis& analysis,
                          const VideoContext& context) {
    // Used twice below, so the length of the video and the sum asked of the cuts are the same
    // figure.
    const QString target = promptWholeSeconds(context.targetDuration);
    return FootageAnalysisService::contextText(context) +
           QStringLiteral("\n\nAnalysis of the footage:\n") +
           FootageAnalysisService::analysisDigest(analysis, context.assets) +
           QStringLiteral("\n\nChosen concept: ") + chosen.name + QStringLiteral(" — ") +
           chosen.summary + QStringLiteral("\nOpening hook: ") + chosen.hook +
           QStringLiteral("\nNarration script: ") +
           (chosen.script.isEmpty() ? QStringLiteral("(none)") : chosen.script) +
           QStringLiteral("\n\nBuild an editing plan for a ") + target +
           QStringLiteral("-second vertical video in the “") + context.templateName +
           QStringLiteral(
               "” style.\n- \"cuts\" are played in the order given. Use only the clip aliases "
               "above, with start and end in seconds inside that clip. Prefer moments marked "
               "good; avoid ones marked poor.\n- Each cut should be between 1.5 and ") +
           promptSeconds(context.maxCutLength) +
           QStringLiteral(" seconds. Do not reuse the same footage twice. The cuts must add up "
                          "to about ") +
           target +
           QStringLiteral(
               " seconds, or less if there is not enough good footage.\n- \"overlays\" are short "
               "on-screen texts with start and end in seconds on the finished video. Start with "
               "the hook at 0. Use at most four, none overlapping, each at most 8 words, in ") +
           context.language +
           QStringLiteral(". Only state what the product details or footage support.\n- Put "
                          "anything the editor should know in \"notes\".");
}

} // namespace

EditingPlanService::EditingPlanService(AIProviderChoice choice) : choice_(std::move(choice)) {}

PlanAnswer EditingPlanService::requestPlan(const VideoConcept& chosen,
                                           const FootageAnalysis& analysis,
                                           const VideoContext& context,
                                           std::stop_token token) const {
    StructuredRequest request;
    request.system = FootageAnalysisService::systemPrompt();
    request.prompt = editingPlanPrompt(chosen, analysis, context);
    // The schema, the prompt's key names and the EditingPlan record decoded below describe one
    // format; renaming a key in one means renaming it in the others.
    request.schemaJSON = FootageAnalysisService::editingPlanSchema();
    request.schemaName = QStringLiteral("editing_plan");
    request.maxOutputTokens = kMaxOutputTokens;
    const StructuredResponse response =
        choice_.provider->sendStructuredRequest(request, choice_.model, token);
    // Decoding checks the shape only. Unknown aliases, times outside a clip and repeated footage
    // can still be in the plan that is returned.
    return {decodeAIReply<EditingPlan>(response.json), response.usage};
}

} // namespace tavrin
