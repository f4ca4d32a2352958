/*
 * Turns an earlier analysis into a text-only request and converts the structured reply into
 * concepts. The prompt joins the video context, a digest of the analysis and the instructions,
 * while the schema limits the reply to concepts. Prompt text, schema and reply decoding all lean
 * on the footage analysis service, so a change there reaches this request as well.
 */
#include "ai/analysis/ConceptProposalService.h"

#include "ai/analysis/AIReplyDecoder.h"
#include "ai/analysis/FootageAnalysisService.h"
#include "ai/analysis/OutputTokenBudget.h"

#include <utility>

namespace tavrin {

namespace {

// The digest is built with the context's own assets. The wording about an empty "footageNote"
// matters because the schema lists that key as required, so the provider cannot simply omit it.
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

} // namespace

ConceptProposalService::ConceptProposalService(AIProviderChoice choice)
    : choice_(std::move(choice)) {}

ConceptsAnswer ConceptProposalService::proposeConcepts(const FootageAnalysis& analysis,
                                                       const VideoContext& context,
                                                       std::stop_token token) const {
    StructuredRequest request;
    request.system = FootageAnalysisService::systemPrompt();
    request.prompt = conceptsPrompt(context, analysis);
    // Passing false leaves summary, moments, uncertainties and missing footage out of the schema.
    request.schemaJSON = FootageAnalysisService::analysisSchema(false);
    request.schemaName = QStringLiteral("video_concepts");
    request.maxOutputTokens = kMaxOutputTokens;
    const StructuredResponse response =
        choice_.provider->sendStructuredRequest(request, choice_.model, token);
    // A reply that does not decode throws here, so its usage is not returned either.
    const auto raw = decodeAIReply<FootageAnalysisService::RawAnalysis>(response.json);
    return {FootageAnalysisService::makeConcepts(raw.concepts, context), response.usage};
}

} // namespace tavrin
