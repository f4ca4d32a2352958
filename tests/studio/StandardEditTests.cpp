#include "ai/support/ClipFixtures.h"
#include "media/playback/PreviewPlayer.h"
#include "model/UuidText.h"
#include "model/support/DocumentPrinters.h"
#include "studio/AutoCutSegments.h"
#include "studio/StudioViewModel.h"
#include "studio/support/StudioTestEnvironment.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrin {
namespace {

using testing::clipAsset;

constexpr double kTolerance = 1e-3;

struct ExpectedCut {
    int clip; // position in the project's clips
    double start;
    double end;
};

struct AutoCutCase {
    const char* name;
    QList<double> clipDurations;
    double target;
    double maxCutLength;
    QList<ExpectedCut> cuts;
};

VideoTemplate templateWithLongestCut(double seconds) {
    VideoTemplate made = VideoTemplate::cleanReview();
    made.maxCutLength = seconds;
    return made;
}

QList<VideoAsset> clipsLasting(const QList<double>& durations) {
    QList<VideoAsset> clips;
    for (double duration : durations)
        clips.append(clipAsset(duration));
    return clips;
}

TEST(AutoCutSegmentsTest, SharesCutsAmongClipsByLengthAndSpacesThemEvenly) {
    const QList<AutoCutCase> cases{
        {"longer clip gets more cuts",
         {20, 10},
         15,
         3,
         {{0, 1.8333, 4.8333}, {0, 8.5, 11.5}, {0, 15.1667, 18.1667}, {1, 1, 4}, {1, 6, 9}}},
        {"equal clips: the first in the project gives up the extra cut",
         {10, 10},
         15,
         3,
         {{0, 1, 4}, {0, 6, 9}, {1, 0.1667, 3.1667}, {1, 3.5, 6.5}, {1, 6.8333, 9.8333}}},
        {"missing cut goes to the first of equal clips",
         {5, 5, 5, 5},
         10,
         2,
         {{0, 0.25, 2.25}, {0, 2.75, 4.75}, {1, 1.5, 3.5}, {2, 1.5, 3.5}, {3, 1.5, 3.5}}},
        {"a short clip keeps one cut and limits its length",
         {9, 1},
         8,
         2,
         {{0, 0.5, 2.5}, {0, 3.5, 5.5}, {0, 6.5, 8.5}, {1, 0, 1}}},
        {"a maximum cut below 1 s counts as 1 s",
         {10},
         4,
         0.5,
         {{0, 0.75, 1.75}, {0, 3.25, 4.25}, {0, 5.75, 6.75}, {0, 8.25, 9.25}}},
        {"a clip shorter than 0.5 s gets no cut", {0.3, 12}, 6, 3, {{1, 1.5, 4.5}, {1, 7.5, 10.5}}},
        {"one cut sits in the middle of its clip", {2.5}, 2, 8, {{0, 0.25, 2.25}}},
    };
    for (const AutoCutCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QList<VideoAsset> clips = clipsLasting(testCase.clipDurations);
        const QList<VideoSegment> cuts =
            autoCutSegments(clips, templateWithLongestCut(testCase.maxCutLength), testCase.target);
        ASSERT_EQ(cuts.size(), testCase.cuts.size());
        for (qsizetype i = 0; i < cuts.size(); ++i) {
            SCOPED_TRACE(i);
            const ExpectedCut& expected = testCase.cuts.at(i);
            EXPECT_EQ(cuts.at(i).assetID, clips.at(expected.clip).id);
            EXPECT_NEAR(cuts.at(i).start, expected.start, kTolerance);
            EXPECT_NEAR(cuts.at(i).end, expected.end, kTolerance);
            EXPECT_EQ(cuts.at(i).purpose, QStringLiteral("Auto cut %1").arg(i + 1));
            EXPECT_FALSE(cuts.at(i).framing.has_value());
            EXPECT_FALSE(cuts.at(i).isMuted);
        }
    }
}

TEST(AutoCutSegmentsTest, FootageWithinTheTargetIsUsedWholeAndTooLittleGivesNothing) {
    const QList<VideoAsset> clips{clipAsset(4), clipAsset(0.3), clipAsset(6)};
    const QList<VideoSegment> whole = autoCutSegments(clips, templateWithLongestCut(3), 10);
    ASSERT_EQ(whole.size(), 2);
    EXPECT_EQ(whole.at(0).assetID, clips.at(0).id);
    EXPECT_EQ(whole.at(1).assetID, clips.at(2).id);
    for (const VideoSegment& cut : whole) {
        EXPECT_EQ(cut.start, 0);
        EXPECT_EQ(cut.purpose, QStringLiteral("Full clip"));
    }
    EXPECT_EQ(whole.at(0).end, 4);
    EXPECT_EQ(whole.at(1).end, 6);
    EXPECT_NE(whole.at(0).id, whole.at(1).id);

    // Over an hour of target still takes footage that fits whole.
    const QList<VideoSegment> hour =
        autoCutSegments({clipAsset(2000), clipAsset(2000)}, templateWithLongestCut(3), 5000);
    ASSERT_EQ(hour.size(), 2);
    for (const VideoSegment& cut : hour) {
        EXPECT_EQ(cut.end - cut.start, 2000);
        EXPECT_EQ(cut.purpose, QStringLiteral("Full clip"));
    }

    EXPECT_TRUE(autoCutSegments({clipAsset(0.3), clipAsset(0.49)}, templateWithLongestCut(3), 10)
                    .isEmpty());
    EXPECT_TRUE(autoCutSegments({}, templateWithLongestCut(3), 10).isEmpty());
    EXPECT_TRUE(autoCutSegments(clips, templateWithLongestCut(3), 0).isEmpty());
    EXPECT_TRUE(autoCutSegments(clips, templateWithLongestCut(3), -5).isEmpty());
}

TEST(AutoCutSegmentsTest, ValuesOnlyAHandEditedProjectHoldsStillGiveASaneTimeline) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        QList<double> clipDurations;
        double target;
        qsizetype cutCount;
        double total;
    } cases[] = {
        {"a target that is not a number", {20, 10}, nan, 0, 0},
        {"a negative target", {20, 10}, -5, 0, 0},
        {"a negative infinite target", {20, 10}, -inf, 0, 0},
        {"an infinite target over short footage", {20, 10}, inf, 2, 30},
        {"an infinite target over hours of footage", {5000, 3000}, inf, 2, 8000},
        {"a target over an hour beyond the footage", {2000, 2000}, 5000, 2, 4000},
        {"a target over an hour within the footage", {5000, 3000}, 5000, 1200, 3600},
        {"a huge target over days of footage", {864000, 864000}, 1e300, 2, 1728000},
        {"a target of days over days of footage", {864000, 864000}, 1e6, 1200, 3600},
        {"a huge clip beside a short one", {1e300, 20}, 1e300, 1, 20},
        {"clips that are infinite or not a number", {inf, nan, 20, 10}, 15, 5, 15},
        {"a negative clip", {-20, 10}, 15, 1, 10},
        {"a clip said to run over ten days", {864001, 10}, 30, 1, 10},
        {"a clip of ten days", {864000}, 30, 10, 30},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QList<VideoAsset> clips = clipsLasting(testCase.clipDurations);
        const QList<VideoSegment> cuts =
            autoCutSegments(clips, templateWithLongestCut(3), testCase.target);
        EXPECT_EQ(cuts.size(), testCase.cutCount);
        double total = 0;
        for (const VideoSegment& cut : cuts) {
            const auto clip = std::find_if(clips.cbegin(), clips.cend(), [&](const VideoAsset& c) {
                return c.id == cut.assetID;
            });
            ASSERT_NE(clip, clips.cend());
            EXPECT_TRUE(std::isfinite(cut.start) && std::isfinite(cut.end));
            EXPECT_GE(cut.start, 0);
            EXPECT_LT(cut.start, cut.end);
            EXPECT_LE(cut.end, clip->duration);
            total += cut.end - cut.start;
        }
        EXPECT_NEAR(total, testCase.total, kTolerance);
    }
}

class StandardEditTest : public ::testing::Test {
protected:
    StandardEditTest() {
        project.assets = {clipAsset(20), clipAsset(10)};
        project.timeline.targetDuration = 15;
        project.timeline.templateID = QStringLiteral("bold-hype"); // cuts of at most 3 s
        VideoConcept chosen;
        chosen.id = QStringLiteral("C1");
        chosen.hook = QStringLiteral("  Does it really work?\n");
        chosen.script = QStringLiteral("Here is the script.");
        project.concepts = {chosen};
        project.selectedConceptID = chosen.id;
    }

    std::unique_ptr<StudioViewModel> open() {
        return std::make_unique<StudioViewModel>(project, env.studioServices(),
                                                 env.services().makePlayer());
    }

    testing::StudioTestEnvironment env;
    StudioProject project{QStringLiteral("Standard"), ProductDetails{}};
};

TEST_F(StandardEditTest, ReplacesTheTimelineWithCutsAndTheChosenHook) {
    CaptionSegment oldOverlay;
    oldOverlay.kind = CaptionKind::overlay;
    oldOverlay.text = QStringLiteral("Old");
    oldOverlay.end = 2;
    project.timeline.captions = {oldOverlay};
    auto vm = open();
    vm->setSelectedSegmentID(QUuid::createUuid());
    vm->setNotices({QStringLiteral("earlier notice")});

    vm->setPreviewDuration(20);
    vm->seek(7);
    ASSERT_EQ(vm->currentTime(), 7);

    vm->createStandardEdit(QStringLiteral("Made without AI."));

    const EditingTimeline& timeline = vm->project().timeline;
    ASSERT_EQ(timeline.segments.size(), 5);
    EXPECT_NEAR(timeline.totalDuration(), 15, kTolerance);
    ASSERT_EQ(timeline.captions.size(), 1);
    const CaptionSegment& hook = timeline.captions.first();
    EXPECT_EQ(hook.kind, CaptionKind::overlay);
    EXPECT_EQ(hook.text, QStringLiteral("Does it really work?"));
    EXPECT_EQ(hook.start, 0);
    EXPECT_EQ(hook.end, 2) << "the template's title duration";
    EXPECT_FALSE(hook.position.has_value());
    EXPECT_FALSE(vm->selectedSegmentID().has_value());
    EXPECT_EQ(vm->notices(), QStringList{QStringLiteral("Made without AI.")});
    EXPECT_EQ(vm->project().script, QStringLiteral("Here is the script."));
    EXPECT_EQ(vm->currentTime(), 0) << "the edit plays from its start";
}

TEST_F(StandardEditTest, HookCaptionFollowsTheChosenConcept) {
    struct Case {
        const char* name;
        QString hook;
        QList<double> clips;
        std::optional<double> hookEnd;
    };
    const QList<Case> cases{
        {"blank hook", QStringLiteral(" \n "), {20, 10}, std::nullopt},
        {"hook longer than the edit ends with it", QStringLiteral("Hi"), {1.5}, 1.5},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        project.concepts.first().hook = testCase.hook;
        project.assets.clear();
        for (double duration : testCase.clips)
            project.assets.append(clipAsset(duration));
        auto vm = open();
        vm->createStandardEdit(QStringLiteral("n"));
        const QList<CaptionSegment>& captions = vm->project().timeline.captions;
        ASSERT_EQ(captions.size(), testCase.hookEnd ? 1 : 0);
        if (testCase.hookEnd) {
            EXPECT_EQ(captions.first().end, *testCase.hookEnd);
        }
    }

    project.selectedConceptID = QStringLiteral("no such concept");
    auto vm = open();
    vm->createStandardEdit(QStringLiteral("n"));
    EXPECT_TRUE(vm->project().timeline.captions.isEmpty());
    EXPECT_TRUE(vm->project().script.isEmpty()) << "no concept is chosen";
}

TEST_F(StandardEditTest, AWrittenScriptIsKept) {
    project.script = QStringLiteral("My own words.");
    auto vm = open();
    vm->createStandardEdit(QStringLiteral("n"));
    EXPECT_EQ(vm->project().script, QStringLiteral("My own words."));
}

TEST_F(StandardEditTest, NotEnoughFootageChangesNothingButTheMessage) {
    project.assets = {clipAsset(0.3)};
    VideoSegment kept;
    kept.assetID = project.assets.first().id;
    kept.end = 0.3;
    project.timeline.segments = {kept};
    auto vm = open();
    vm->setNotices({QStringLiteral("earlier notice")});
    QSignalSpy changes(vm.get(), &StudioViewModel::projectChanged);

    vm->createStandardEdit(QStringLiteral("n"));

    EXPECT_EQ(vm->errorMessage(),
              QStringLiteral("There isn\u2019t enough footage to create a video."));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(vm->notices(), QStringList{QStringLiteral("earlier notice")});
}

TEST_F(StandardEditTest, ApplyingATimelineRemakesSubtitlesForTheNewCuts) {
    const VideoAsset& spoken = project.assets.first();
    project.transcripts.insert(uuidText(spoken.id),
                               Transcript{std::nullopt,
                                          {{1, 3, QStringLiteral("Hello there")}},
                                          QStringLiteral("openai"),
                                          QStringLiteral("whisper-1"),
                                          false});
    CaptionSegment oldSubtitle;
    oldSubtitle.text = QStringLiteral("stale");
    oldSubtitle.end = 1;
    project.timeline.captions = {oldSubtitle};
    auto vm = open();

    VideoSegment cut;
    cut.assetID = spoken.id;
    cut.start = 0.5;
    cut.end = 4;
    CaptionSegment overlay;
    overlay.kind = CaptionKind::overlay;
    overlay.text = QStringLiteral("Title");
    overlay.end = 1;
    vm->applyTimeline({cut}, {overlay});

    const QList<CaptionSegment>& captions = vm->project().timeline.captions;
    ASSERT_EQ(captions.size(), 2);
    EXPECT_EQ(captions.at(0), overlay);
    EXPECT_EQ(captions.at(1).kind, CaptionKind::subtitle);
    EXPECT_EQ(captions.at(1).text, QStringLiteral("Hello there"));
    EXPECT_NEAR(captions.at(1).start, 0.5, kTolerance) << "on the finished video's time line";
    EXPECT_NEAR(captions.at(1).end, 2.5, kTolerance);
}

} // namespace
} // namespace tavrin
