#include "ai/analysis/FootageAnalysisService.h"
#include "ai/vendors/AIError.h"
#include "studio/support/AIRoadTest.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

class ConceptsRoadTest : public testing::AIRoadTest {
protected:
    static VideoConcept conceptWith(const QString& id, double suggestedDuration) {
        VideoConcept made;
        made.id = id;
        made.name = id + QStringLiteral(" name");
        made.script = id + QStringLiteral(" script");
        made.suggestedDuration = suggestedDuration;
        return made;
    }

    // A project with an analysis, two concepts (the first chosen) and a saved plan.
    StudioProject analysedProject() {
        StudioProject project = projectWithClips({8, 12});
        FootageAnalysis analysis = analysisSaying(QStringLiteral("Pouring rice into the jar."));
        analysis.uncertainties = {QStringLiteral("Lid size")};
        project.analysis = analysis;
        project.concepts = {conceptWith("A", 45), conceptWith("B", 20)};
        project.selectedConceptID = QStringLiteral("A");
        project.planCache = QMap<QString, CachedEditingPlan>{{QStringLiteral("A"), savedPlan()}};
        project.script = QStringLiteral("My own words");
        return project;
    }
};

TEST_F(ConceptsRoadTest, ChoosingAConceptSetsTheDurationAndFillsOnlyAnEmptyScript) {
    StudioProject project = projectWithClips({8});
    project.concepts = {conceptWith("A", 45), conceptWith("B", 20)};
    project.script = QStringLiteral(" \n ");
    const auto studio = open(project);

    studio->selectConcept(project.concepts[0]);
    EXPECT_EQ(studio->project().selectedConceptID, QStringLiteral("A"));
    EXPECT_EQ(studio->project().timeline.targetDuration, 45);
    EXPECT_EQ(studio->project().script, QStringLiteral("A script"));

    studio->selectConcept(project.concepts[1]);
    EXPECT_EQ(studio->project().selectedConceptID, QStringLiteral("B"));
    EXPECT_EQ(studio->project().timeline.targetDuration, 20);
    EXPECT_EQ(studio->project().script, QStringLiteral("A script"));
}

TEST_F(ConceptsRoadTest, WithoutAnAnalysisNothingHappensAndWithoutAKeyTheKeyIsAskedFor) {
    {
        SCOPED_TRACE("no analysis");
        const auto studio = open(projectWithClips({8}));
        studio->generateConcepts();
        EXPECT_EQ(studio->errorMessage(), std::nullopt);
        EXPECT_EQ(studio->activity(), std::nullopt);
    }
    {
        SCOPED_TRACE("no key");
        removeKey();
        const auto studio = open(analysedProject());
        studio->generateConcepts();
        EXPECT_EQ(studio->errorMessage(), AIError(AIError::Kind::missingKey).message());
        EXPECT_EQ(studio->activity(), std::nullopt);
    }
    EXPECT_TRUE(env.http->requests().isEmpty());
}

TEST_F(ConceptsRoadTest, NewConceptsReplaceTheOldOnesWithoutAskingAndWithoutFrames) {
    answerWith(conceptsAnswer({"P", "Q", "R", "S"}), 2000, 1000);
    const StudioProject project = analysedProject();
    const auto studio = open(project);

    studio->generateConcepts();
    EXPECT_EQ(studio->activity(), (StudioActivity{QStringLiteral("Generating concepts"), {}}));
    EXPECT_EQ(studio->confirmation(), std::nullopt);
    ASSERT_TRUE(waitForIdle(*studio));

    const StudioProject& result = studio->project();
    ASSERT_EQ(result.concepts.size(), 3);
    EXPECT_EQ(result.concepts[0].name, QStringLiteral("P"));
    EXPECT_EQ(result.concepts[2].name, QStringLiteral("R"));
    EXPECT_EQ(result.selectedConceptID, result.concepts[0].id);
    EXPECT_EQ(result.planCache, std::nullopt);
    // (1000 x $20 + 2000 x $4) per million tokens.
    EXPECT_DOUBLE_EQ(result.estimatedAICostUSD, 0.028);
    EXPECT_EQ(result.analysis, project.analysis);
    EXPECT_EQ(result.script, project.script);
    EXPECT_EQ(result.timeline, project.timeline);
    EXPECT_EQ(studio->errorMessage(), std::nullopt);

    ASSERT_EQ(env.http->requests().size(), 1);
    const HTTPRequest sent = env.http->requests()[0];
    EXPECT_EQ(imageCountOf(sent), 0);
    EXPECT_EQ(bodyOf(sent)[QStringLiteral("system")].toString(),
              FootageAnalysisService::systemPrompt());
    const VideoContext context = studio->makeVideoContext();
    EXPECT_EQ(promptOf(sent),
              FootageAnalysisService::contextText(context) +
                  "\n\nEarlier analysis of the footage:\n" +
                  FootageAnalysisService::analysisDigest(*project.analysis, project.assets) +
                  "\n\nPropose exactly three new video concepts that tell genuinely different "
                  "stories with this footage: a problem-and-solution angle, an actual product "
                  "test, and an honest review. Each needs a short name, a one-sentence summary, "
                  "an opening hook of at most 12 words, and a narration script that fits its "
                  "suggested duration. Write hooks and scripts in Taglish. Use \"footageNote\" "
                  "only when the footage cannot fully support a concept; otherwise leave it "
                  "empty.");
}

TEST_F(ConceptsRoadTest, AnAnswerWithoutConceptsLeavesNoneChosen) {
    answerWith(conceptsAnswer({}));
    const auto studio = open(analysedProject());

    studio->generateConcepts();
    ASSERT_TRUE(waitForIdle(*studio));

    EXPECT_TRUE(studio->project().concepts.isEmpty());
    EXPECT_EQ(studio->project().selectedConceptID, std::nullopt);
}

TEST_F(ConceptsRoadTest, AnUnreadableAnswerEndsWithAnErrorAndChangesNothing) {
    answerWith("Sorry, I can't help with that.");
    const StudioProject project = analysedProject();
    const auto studio = open(project);

    studio->generateConcepts();
    ASSERT_TRUE(waitForIdle(*studio));

    const QString unreadable = AIError(AIError::Kind::malformedResponse).message();
    EXPECT_EQ(studio->errorMessage(), unreadable);
    EXPECT_EQ(studio->project().lastErrorMessage, unreadable);
    EXPECT_EQ(studio->project().concepts, project.concepts);
    EXPECT_EQ(studio->project().planCache, project.planCache);
    EXPECT_EQ(studio->project().estimatedAICostUSD, 0);
    // This job marks no status at its start, so a failure leaves the derived one.
    EXPECT_EQ(studio->project().status, ProjectStatus::readyForAnalysis);
}

} // namespace
} // namespace tavrin
