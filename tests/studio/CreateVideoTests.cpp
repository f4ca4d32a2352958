#include "ai/analysis/FootageAnalysisService.h"
#include "ai/vendors/AIError.h"
#include "model/PreferenceKey.h"
#include "studio/Sha256Hex.h"
#include "studio/support/AIRoadTest.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tavrin {
namespace {

const QString kStandardNotice = QStringLiteral("Created with the standard editor (no AI).");
const QString kReusedNotice =
    QStringLiteral("Reused this concept’s saved editing plan. No AI request was made.");
const QString kUnreadableNotice =
    QStringLiteral("The AI’s plan couldn’t be read, so a standard edit was created instead.");
const QString kUnusableNotice =
    QStringLiteral("The AI’s plan couldn’t be used, so a standard edit was created instead.");
const QString kUnknownClipNote =
    QStringLiteral("Cut 3 referred to an unknown clip and was removed.");

// Two usable cuts, a third that names no clip, one overlay and notes with spaces around.
const QByteArray kPlan = R"({"cuts":[
    {"clip":"clip-1","start":0,"end":4,"purpose":"Hook"},
    {"clip":"CLIP-2","start":2,"end":6,"purpose":"Demo"},
    {"clip":"clip-9","start":0,"end":3,"purpose":"Ghost"}],
  "overlays":[{"text":"Sulit!","start":0,"end":2}],
  "notes":"  Film the lid closing.\n"})";

struct Span {
    QUuid assetID;
    double start;
    double end;
    friend bool operator==(const Span&, const Span&) = default;
};

QList<Span> spansOf(const QList<VideoSegment>& cuts) {
    QList<Span> spans;
    for (const VideoSegment& cut : cuts)
        spans.append({cut.assetID, cut.start, cut.end});
    return spans;
}

class CreateVideoTest : public testing::AIRoadTest {
protected:
    // Clips of 8 s and 12 s with an analysis, one concept chosen, a 30 s target.
    static StudioProject readyProject() {
        StudioProject project = projectWithClips({8, 12});
        project.analysis = analysisSaying(QStringLiteral("Pouring rice into the jar."));
        VideoConcept chosen;
        chosen.id = QStringLiteral("A");
        chosen.name = QStringLiteral("Real test");
        chosen.summary = QStringLiteral("We fill it.");
        chosen.hook = QStringLiteral("Will it leak?");
        chosen.script = QStringLiteral("Let us see.");
        chosen.suggestedDuration = 30;
        project.concepts = {chosen};
        project.selectedConceptID = chosen.id;
        return project;
    }

    QList<Span> expectedPlanSpans(const StudioProject& project) const {
        return {{project.assets[0].id, 0, 4}, {project.assets[1].id, 2, 6}};
    }

    QList<QString> infoLines() const {
        QList<QString> lines;
        for (const auto& entry : log.entries()) {
            if (entry.level == DiagnosticsLevel::info)
                lines.append(entry.text);
        }
        return lines;
    }

    int requestCount() const { return static_cast<int>(env.http->requests().size()); }
};

TEST_F(CreateVideoTest, WithoutClipsNothingIsCreated) {
    const auto studio = open(projectWithClips({}));
    studio->createVideo();
    EXPECT_EQ(studio->errorMessage(), QStringLiteral("Import a video before creating an edit."));
    EXPECT_TRUE(studio->notices().isEmpty());
    EXPECT_EQ(studio->activity(), std::nullopt);
}

TEST_F(CreateVideoTest, TheSignatureJoinsThePlansInputsWithNumbersInTheirShortestForm) {
    StudioProject project = readyProject();
    project.assets[0].id =
        QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555555"));
    project.assets[0].duration = 12.25;
    project.assets[1].id =
        QUuid::fromString(QStringLiteral("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"));
    project.concepts[0].script.clear();
    const auto studio = open(project);
    const QChar separator(0x1F);

    const QString expected = QStringList{"Real test",
                                         "We fill it.",
                                         "Will it leak?",
                                         "",
                                         "30.0",
                                         "clean-review",
                                         "Taglish",
                                         "Glass jar",
                                         "",
                                         "1740817800.25",
                                         "11111111-2222-4333-8444-555555555555:12.25",
                                         "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE:12.0"}
                                 .join(separator);
    EXPECT_EQ(studio->planSignature(project.concepts[0]), sha256Hex(expected));

    StudioProject bare = projectWithClips({});
    bare.concepts = project.concepts;
    env.preferences->setValue(PreferenceKey::aiLanguage, QString());
    const auto bareStudio = open(bare);
    EXPECT_EQ(bareStudio->planSignature(bare.concepts[0]),
              sha256Hex(QStringList{"Real test", "We fill it.", "Will it leak?", "", "30.0",
                                    "clean-review", "", "Glass jar", "", ""}
                            .join(separator)));
}

TEST_F(CreateVideoTest, TheSignatureFollowsWhatThePlanIsMadeFromOnly) {
    struct Case {
        const char* name;
        std::function<void(StudioProject&, PreferenceStore&)> change;
        bool changesSignature;
    };
    const std::vector<Case> cases{
        {"target duration",
         [](StudioProject& p, PreferenceStore&) { p.timeline.targetDuration = 31; }, true},
        {"template", [](StudioProject& p, PreferenceStore&) { p.timeline.templateID = "minimal"; },
         true},
        {"AI language",
         [](StudioProject&, PreferenceStore& prefs) {
             prefs.setValue(PreferenceKey::aiLanguage, QStringLiteral("English"));
         },
         true},
        {"product name", [](StudioProject& p, PreferenceStore&) { p.product.name += "!"; }, true},
        {"product details", [](StudioProject& p, PreferenceStore&) { p.product.details = "1 L"; },
         true},
        {"concept hook", [](StudioProject& p, PreferenceStore&) { p.concepts[0].hook += "?"; },
         true},
        {"concept script", [](StudioProject& p, PreferenceStore&) { p.concepts[0].script += " "; },
         true},
        {"added clip",
         [](StudioProject& p, PreferenceStore&) { p.assets.append(p.assets.first()); }, true},
        {"removed clip", [](StudioProject& p, PreferenceStore&) { p.assets.removeLast(); }, true},
        {"reordered clips", [](StudioProject& p, PreferenceStore&) { p.assets.swapItemsAt(0, 1); },
         true},
        {"new analysis",
         [](StudioProject& p, PreferenceStore&) { p.analysis->date = p.analysis->date.addSecs(1); },
         true},
        {"caption style",
         [](StudioProject& p, PreferenceStore&) { p.timeline.captionStyle.sizeScale = 2; }, false},
        {"a cut",
         [](StudioProject& p, PreferenceStore&) {
             VideoSegment cut;
             cut.id = QUuid::createUuid();
             cut.assetID = p.assets[0].id;
             cut.end = 3;
             p.timeline.segments = {cut};
         },
         false},
    };
    const StudioProject base = readyProject();
    const QString before = open(base)->planSignature(base.concepts[0]);
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        env.preferences->remove(PreferenceKey::aiLanguage);
        StudioProject changed = base;
        each.change(changed, *env.preferences);
        const auto studio = open(changed);
        EXPECT_EQ(studio->planSignature(changed.concepts[0]) != before, each.changesSignature);
    }
}

TEST_F(CreateVideoTest, WithoutConceptAnalysisOrKeyTheStandardEditIsMadeAtOnce) {
    struct Case {
        const char* name;
        std::function<void(StudioProject&)> change;
        bool key;
    };
    const std::vector<Case> cases{
        {"no concept chosen", [](StudioProject& p) { p.selectedConceptID.reset(); }, true},
        {"chosen concept gone", [](StudioProject& p) { p.selectedConceptID = "Z"; }, true},
        {"no analysis", [](StudioProject& p) { p.analysis.reset(); }, true},
        {"no key", [](StudioProject&) {}, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        if (!each.key)
            removeKey();
        StudioProject project = readyProject();
        each.change(project);
        const auto studio = open(project);

        studio->createVideo();

        EXPECT_EQ(studio->notices(), QStringList{kStandardNotice});
        EXPECT_FALSE(studio->project().timeline.segments.isEmpty());
        EXPECT_EQ(studio->activity(), std::nullopt);
    }
    EXPECT_EQ(requestCount(), 0);
}

TEST_F(CreateVideoTest, ANewPlanIsAppliedSavedAndPaidForThenReusedWithoutARequest) {
    answerWith(kPlan, 1000, 500);
    const StudioProject project = readyProject();
    const auto studio = open(project);
    const QDateTime before =
        QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);

    studio->createVideo();
    EXPECT_EQ(studio->activity(), (StudioActivity{QStringLiteral("Generating editing plan"), {}}));
    ASSERT_TRUE(waitForIdle(*studio));

    const StudioProject& made = studio->project();
    EXPECT_EQ(spansOf(made.timeline.segments), expectedPlanSpans(project));
    ASSERT_EQ(made.timeline.captions.size(), 1);
    EXPECT_EQ(made.timeline.captions[0].text, QStringLiteral("Sulit!"));
    EXPECT_EQ(studio->notices(), (QStringList{"Film the lid closing.", kUnknownClipNote}));
    EXPECT_DOUBLE_EQ(made.estimatedAICostUSD, 0.014);
    ASSERT_TRUE(made.planCache);
    ASSERT_TRUE(made.planCache->contains(QStringLiteral("A")));
    const CachedEditingPlan saved = made.planCache->value(QStringLiteral("A"));
    EXPECT_EQ(saved.signature, studio->planSignature(project.concepts[0]));
    EXPECT_EQ(saved.plan.cuts.size(), 3) << "the plan is saved as received";
    EXPECT_EQ(saved.model, kModel);
    EXPECT_GE(saved.date, before);
    EXPECT_EQ(env.store().load(project.id).planCache, made.planCache)
        << "the plan reads back as it is in memory, date included";
    EXPECT_TRUE(studio->hasCurrentSavedPlan());
    EXPECT_EQ(made.status, ProjectStatus::readyForEditing);
    EXPECT_EQ(studio->errorMessage(), std::nullopt);
    EXPECT_EQ(requestCount(), 1);

    studio->createVideo();

    EXPECT_EQ(studio->activity(), std::nullopt);
    EXPECT_EQ(requestCount(), 1);
    EXPECT_EQ(studio->notices(), (QStringList{kReusedNotice, kUnknownClipNote}));
    EXPECT_EQ(spansOf(studio->project().timeline.segments), expectedPlanSpans(project));
    EXPECT_DOUBLE_EQ(studio->project().estimatedAICostUSD, 0.014);
}

TEST_F(CreateVideoTest, APlanMadeAfterAnAnalysisIsReusedAfterTheProjectIsOpenedAgain) {
    const StudioProject recorded = projectWithRecordings(2);
    app->store().save(recorded);
    app->openProject(recorded);
    StudioViewModel* studio = app->studio();
    ASSERT_NE(studio, nullptr);
    answerWith(conceptsAnswer({"Real test"}));
    confirmAnalysis(*studio);
    ASSERT_TRUE(waitForIdle(*studio));
    ASSERT_TRUE(studio->project().analysis);
    answerWith(R"({"cuts":[{"clip":"clip-1","start":0,"end":1,"purpose":"Hook"},
                           {"clip":"clip-2","start":0,"end":1,"purpose":"Demo"}],
                   "overlays":[],"notes":""})");
    studio->createVideo();
    ASSERT_TRUE(waitForIdle(*studio));
    ASSERT_EQ(requestCount(), 2) << "the analysis and the plan";
    const QList<VideoSegment> planned = studio->project().timeline.segments;
    app->closeStudio();

    const std::unique_ptr<AppState> reopened = env.makeAppState();
    reopened->openProject(recorded);
    StudioViewModel* again = reopened->studio();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->hasCurrentSavedPlan());
    again->createVideo();

    EXPECT_EQ(again->activity(), std::nullopt);
    ASSERT_TRUE(waitForIdle(*again));
    EXPECT_EQ(requestCount(), 2);
    ASSERT_FALSE(again->notices().isEmpty());
    EXPECT_EQ(again->notices().first(), kReusedNotice);
    EXPECT_EQ(spansOf(again->project().timeline.segments), spansOf(planned));
}

TEST_F(CreateVideoTest, AskingForANewPlanSendsARequestAndReplacesTheSavedOne) {
    StudioProject project = readyProject();
    const auto studio = open(project);
    CachedEditingPlan old = savedPlan(studio->planSignature(project.concepts[0]));
    old.plan.cuts = {EditingPlan::Cut{QStringLiteral("clip-1"), 0, 2, QStringLiteral("Old")}};
    project.planCache = QMap<QString, CachedEditingPlan>{{QStringLiteral("A"), old}};
    studio->setProject(project);
    ASSERT_TRUE(studio->hasCurrentSavedPlan());
    answerWith(kPlan);

    studio->createVideo(true);
    ASSERT_TRUE(waitForIdle(*studio));

    EXPECT_EQ(requestCount(), 1);
    EXPECT_EQ(studio->project().planCache->value(QStringLiteral("A")).model, kModel);
    EXPECT_EQ(studio->project().planCache->value(QStringLiteral("A")).plan.cuts.size(), 3);
    EXPECT_EQ(spansOf(studio->project().timeline.segments), expectedPlanSpans(project));
}

TEST_F(CreateVideoTest, AStaleOrUnusableSavedPlanIsAskedForAgain) {
    struct Case {
        const char* name;
        bool sameSignature;
        QString clip;
    };
    for (const Case& each : {Case{"other signature", false, "clip-1"},
                             Case{"plan the validator rejects", true, "clip-9"}}) {
        SCOPED_TRACE(each.name);
        StudioProject project = readyProject();
        const auto studio = open(project);
        CachedEditingPlan saved = savedPlan(
            each.sameSignature ? studio->planSignature(project.concepts[0]) : sha256Hex("other"));
        saved.plan.cuts = {EditingPlan::Cut{each.clip, 0, 2, QStringLiteral("Saved")}};
        project.planCache = QMap<QString, CachedEditingPlan>{{QStringLiteral("A"), saved}};
        studio->setProject(project);
        answerWith(kPlan);
        const int sentBefore = requestCount();

        studio->createVideo();
        ASSERT_TRUE(waitForIdle(*studio));

        EXPECT_EQ(requestCount(), sentBefore + 1);
        EXPECT_EQ(spansOf(studio->project().timeline.segments), expectedPlanSpans(project));
    }
}

TEST_F(CreateVideoTest, ThePromptCarriesTheConceptAndTheTargetInWholeSeconds) {
    answerWith(kPlan);
    StudioProject project = readyProject();
    project.concepts[0].script.clear();
    project.timeline.targetDuration = 30.9;
    const auto studio = open(project);

    studio->createVideo();
    ASSERT_TRUE(waitForIdle(*studio));

    ASSERT_EQ(requestCount(), 1);
    const HTTPRequest sent = env.http->requests()[0];
    EXPECT_EQ(imageCountOf(sent), 0);
    EXPECT_EQ(bodyOf(sent)[QStringLiteral("system")].toString(),
              FootageAnalysisService::systemPrompt());
    const QString expected =
        FootageAnalysisService::contextText(studio->makeVideoContext()) +
        "\n\nAnalysis of the footage:\n" +
        FootageAnalysisService::analysisDigest(*project.analysis, project.assets) +
        QString::fromUtf8(
            "\n\nChosen concept: Real test — We fill it.\nOpening hook: Will it leak?\n"
            "Narration script: (none)\n\nBuild an editing plan for a 30-second vertical video in "
            "the “Clean Review” style.\n- \"cuts\" are played in the order given. Use only the "
            "clip aliases above, with start and end in seconds inside that clip. Prefer moments "
            "marked good; avoid ones marked poor.\n- Each cut should be between 1.5 and 8.0 "
            "seconds. Do not reuse the same footage twice. The cuts must add up to about 30 "
            "seconds, or less if there is not enough good footage.\n- \"overlays\" are short "
            "on-screen texts with start and end in seconds on the finished video. Start with the "
            "hook at 0. Use at most four, none overlapping, each at most 8 words, in Taglish. "
            "Only state what the product details or footage support.\n- Put anything the editor "
            "should know in \"notes\".");
    EXPECT_EQ(promptOf(sent), expected);
}

TEST_F(CreateVideoTest, AnUnreadableOrUnusablePlanGivesTheStandardEditWithoutCost) {
    struct Case {
        const char* name;
        QByteArray answer;
        QString notice;
        bool logged;
    };
    const std::vector<Case> cases{
        {"not JSON", "I cannot make a plan.", kUnreadableNotice, false},
        {"braces without a plan", R"(Plan: {"cuts":"none"} done)", kUnreadableNotice, false},
        {"every cut names an unknown clip",
         R"({"cuts":[{"clip":"clip-7","start":0,"end":3,"purpose":""}],"overlays":[],"notes":""})",
         kUnusableNotice, true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        log.clear();
        answerWith(each.answer);
        StudioProject project = readyProject();
        project.planCache =
            QMap<QString, CachedEditingPlan>{{QStringLiteral("other"), savedPlan()}};
        const auto studio = open(project);

        studio->createVideo();
        ASSERT_TRUE(waitForIdle(*studio));

        EXPECT_EQ(studio->notices(), QStringList{each.notice});
        EXPECT_FALSE(studio->project().timeline.segments.isEmpty()) << "the standard edit";
        EXPECT_EQ(studio->project().estimatedAICostUSD, 0);
        EXPECT_EQ(studio->project().planCache, project.planCache);
        EXPECT_EQ(studio->errorMessage(), std::nullopt);
        EXPECT_EQ(studio->project().lastErrorMessage, std::nullopt);
        const QList<QString> expectedLog =
            each.logged ? QList<QString>{QStringLiteral(
                              "AI plan rejected: The AI’s editing plan didn’t contain any "
                              "usable cuts.")}
                        : QList<QString>{};
        EXPECT_EQ(infoLines(), expectedLog);
    }
}

TEST_F(CreateVideoTest, NotesOfOnlyWhiteSpaceLeaveTheValidatorsNotes) {
    QByteArray plan = kPlan;
    plan.replace(R"("  Film the lid closing.\n")", R"(" \n\t ")");
    answerWith(plan);
    const auto studio = open(readyProject());

    studio->createVideo();
    ASSERT_TRUE(waitForIdle(*studio));

    EXPECT_EQ(studio->notices(), QStringList{kUnknownClipNote});
}

TEST_F(CreateVideoTest, AFailingProviderEndsTheJobWithItsMessage) {
    env.http->reply(QStringLiteral("messages"), 429, R"({"error":{"type":"rate_limit_error"}})");
    const StudioProject project = readyProject();
    const auto studio = open(project);

    studio->createVideo();
    ASSERT_TRUE(waitForIdle(*studio));

    const QString limited = AIError(AIError::Kind::rateLimited).message();
    EXPECT_EQ(studio->errorMessage(), limited);
    EXPECT_EQ(studio->project().lastErrorMessage, limited);
    EXPECT_EQ(studio->project().status, ProjectStatus::readyForAnalysis);
    EXPECT_EQ(studio->project().timeline, project.timeline);
    EXPECT_EQ(studio->project().estimatedAICostUSD, 0);
}

TEST_F(CreateVideoTest, CancellingTheRequestLeavesEverythingAsItWas) {
    env.http->block(QStringLiteral("messages"));
    StudioProject project = readyProject();
    project.lastErrorMessage = QStringLiteral("Earlier failure");
    const auto studio = open(project);

    studio->createVideo();
    ASSERT_TRUE(waitForRequests(1));
    studio->cancelActivity();
    ASSERT_TRUE(waitForIdle(*studio));

    EXPECT_EQ(studio->project().timeline, project.timeline);
    EXPECT_EQ(studio->project().planCache, project.planCache);
    EXPECT_EQ(studio->project().estimatedAICostUSD, 0);
    EXPECT_EQ(studio->project().lastErrorMessage, project.lastErrorMessage);
    EXPECT_EQ(studio->errorMessage(), std::nullopt);
    EXPECT_TRUE(studio->notices().isEmpty());
}

} // namespace
} // namespace tavrin
