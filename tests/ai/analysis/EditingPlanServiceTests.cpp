#include "ai/analysis/EditingPlanService.h"
#include "ai/analysis/FootageAnalysisService.h"

#include "ai/support/ClipFixtures.h"
#include "ai/support/ScriptedProvider.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavrin {
namespace {

using testing::clipAsset;
using testing::ScriptedProvider;

TEST(EditingPlanServiceTest, AsksForAPlanWithoutFramesAndReturnsItAsAnswered) {
    VideoContext context;
    context.assets = {clipAsset(8)};
    context.targetDuration = 30;
    context.templateName = QStringLiteral("Clean Review");
    context.maxCutLength = 8;
    context.language = QStringLiteral("English");
    VideoConcept chosen;
    chosen.name = QStringLiteral("Real test");
    // The caller validates the plan: an unknown clip and untrimmed notes come back as sent.
    const QByteArray plan = R"({"cuts":[{"clip":"clip-9","start":0,"end":3,"purpose":"Ghost"}],)"
                            R"("overlays":[],"notes":"  Film the lid.\n"})";
    const auto provider = std::make_shared<ScriptedProvider>(
        StructuredResponse{plan, AIUsage{700, 200}, QStringLiteral("claude-answered")});

    const PlanAnswer answer = EditingPlanService({provider, QStringLiteral("claude-x")})
                                  .requestPlan(chosen, FootageAnalysis{}, context, {});

    ASSERT_EQ(provider->requests.size(), 1);
    const StructuredRequest& request = provider->requests[0];
    EXPECT_EQ(provider->models[0], QStringLiteral("claude-x"));
    EXPECT_EQ(request.system, FootageAnalysisService::systemPrompt());
    EXPECT_TRUE(request.images.isEmpty());
    EXPECT_EQ(request.schemaJSON, FootageAnalysisService::editingPlanSchema());
    EXPECT_EQ(request.schemaName, QStringLiteral("editing_plan"));
    EXPECT_EQ(request.maxOutputTokens, 8000);
    EXPECT_TRUE(request.prompt.contains(QStringLiteral("\n\nChosen concept: Real test")));

    const QList<EditingPlan::Cut> cuts{{QStringLiteral("clip-9"), 0, 3, QStringLiteral("Ghost")}};
    EXPECT_EQ(answer.plan.cuts, cuts);
    EXPECT_EQ(answer.plan.notes, QStringLiteral("  Film the lid.\n"));
    EXPECT_EQ(answer.usage, (AIUsage{700, 200}));
}

} // namespace
} // namespace tavrin
