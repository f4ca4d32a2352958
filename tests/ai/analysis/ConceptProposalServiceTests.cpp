#include "ai/analysis/ConceptProposalService.h"
#include "ai/analysis/FootageAnalysisService.h"

#include "ai/support/ClipFixtures.h"
#include "ai/support/ScriptedProvider.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavrin {
namespace {

using testing::clipAsset;
using testing::ScriptedProvider;

const QByteArray kFourConcepts =
    R"({"concepts":[)"
    R"({"name":"A","summary":"","hook":"","script":"","suggestedDuration":30,"footageNote":""},)"
    R"({"name":"B","summary":"","hook":"","script":"","suggestedDuration":30,"footageNote":""},)"
    R"({"name":"C","summary":"","hook":"","script":"","suggestedDuration":30,"footageNote":""},)"
    R"({"name":"D","summary":"","hook":"","script":"","suggestedDuration":30,"footageNote":""}]})";

TEST(ConceptProposalServiceTest, AsksForConceptsOnlyWithoutFramesAndKeepsThree) {
    VideoContext context;
    context.productName = QStringLiteral("Jar");
    context.assets = {clipAsset(3)};
    context.targetDuration = 40;
    context.language = QStringLiteral("Filipino");
    FootageAnalysis analysis;
    analysis.summary = QStringLiteral("Filling a jar");
    const auto provider = std::make_shared<ScriptedProvider>(
        StructuredResponse{kFourConcepts, AIUsage{900, 300}, QStringLiteral("claude-answered")});

    const ConceptsAnswer answer = ConceptProposalService({provider, QStringLiteral("claude-x")})
                                      .proposeConcepts(analysis, context, {});

    ASSERT_EQ(provider->requests.size(), 1);
    const StructuredRequest& request = provider->requests[0];
    EXPECT_EQ(provider->models[0], QStringLiteral("claude-x"));
    EXPECT_EQ(request.system, FootageAnalysisService::systemPrompt());
    EXPECT_TRUE(request.images.isEmpty());
    EXPECT_EQ(request.schemaJSON, FootageAnalysisService::analysisSchema(false));
    EXPECT_EQ(request.schemaName, QStringLiteral("video_concepts"));
    EXPECT_EQ(request.maxOutputTokens, 8000);
    EXPECT_TRUE(request.prompt.contains(QStringLiteral("\n\nEarlier analysis of the footage:\n"
                                                       "Filling a jar\n\n")));

    ASSERT_EQ(answer.concepts.size(), 3);
    EXPECT_EQ(answer.concepts[2].name, QStringLiteral("C"));
    EXPECT_EQ(answer.usage, (AIUsage{900, 300}));
}

} // namespace
} // namespace tavrin
