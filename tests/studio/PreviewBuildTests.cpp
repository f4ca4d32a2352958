/*
 * Checks when the studio rebuilds its preview, what reaches the player, and how seeking and
 * playing behave around it. The fixture opens a project with generated cuts; a test then edits it,
 * moves a hand-driven timer on and looks at the view model and its player. Builds run on workers
 * and land on the main thread, so after advancing the timer a test must still wait, either for a
 * signal's effect or for the workers to settle. Two counters fed by signals tell how many previews
 * landed and how often the captions changed.
 */
#include "async/Background.h"
#include "media/playback/PreviewPlayer.h"
#include "model/support/QtPrinters.h"
#include "storage/AssetLocatorError.h"
#include "studio/StudioViewModel.h"
#include "studio/support/GeneratedClips.h"
#include "studio/support/ManualDelayTimer.h"
#include "studio/support/StudioTestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::cutOf;
using testing::ManualDelayTimer;
using testing::StudioTestEnvironment;

constexpr double kClipSeconds = 4;
// After the last edit of a run, the preview is rebuilt this much later.
constexpr auto kRebuildDelay = 200ms;

// A project with one generated 4 s clip, opened in the studio with the cuts a test asks for.
// The test moves the studio's delays on.
class PreviewBuildTest : public ::testing::Test {
protected:
    // The timer must be in env before open() asks env for the studio's services, or the studio
    // would not wait on the delays the tests advance. The caption ends at 1 s, the length of the
    // shortest preview built here.
    PreviewBuildTest() : project(QStringLiteral("Kettle"), {}) {
        env.delays = delays;
        clip = testing::addGeneratedClip(project, env.store(), QStringLiteral("kettle.mp4"),
                                         {.duration = kClipSeconds});
        CaptionSegment caption;
        caption.text = QStringLiteral("Boils in a minute");
        caption.end = 1;
        project.timeline.captions = {caption};
    }

    // Cuts of the clip back to back, each of the given length (at most the clip's).
    QList<VideoSegment> cutsOf(std::initializer_list<double> lengths) const {
        // All cuts start at second 0 of the same clip, so {4, 2} shows its first 4 s and then its
        // first 2 s, 6 s in all.
        QList<VideoSegment> cuts;
        for (double length : lengths)
            cuts.append(cutOf(clip, 0, length));
        return cuts;
    }

    void open(QList<VideoSegment> cuts) {
        project.timeline.segments = std::move(cuts);
        vm = std::make_unique<StudioViewModel>(project, env.studioServices(),
                                               env.services().makePlayer());
        // Connected only once the constructor has returned, so the counters leave out anything
        // emitted during construction.
        QObject::connect(vm.get(), &StudioViewModel::previewDurationChanged,
                         [this] { ++durationsSet; });
        QObject::connect(vm.get(), &StudioViewModel::captionsChanged, [this] { ++captionRenders; });
    }

    // Waits without advancing the timer, so it succeeds only if the first build starts without the
    // rebuild delay.
    bool openReady(QList<VideoSegment> cuts) {
        open(std::move(cuts));
        return waitForBuilds(1);
    }

    // The count is a lower bound. A test that must rule out an extra build settles the workers and
    // compares durationsSet exactly.
    bool waitForBuilds(int count) {
        return StudioTestEnvironment::waitUntil([&] { return durationsSet >= count; });
    }

    // Starts from the view model's present project, not the fixture's copy, so earlier edits
    // survive and only the cuts change.
    void setCuts(QList<VideoSegment> cuts) {
        StudioProject edited = vm->project();
        edited.timeline.segments = std::move(cuts);
        vm->setProject(edited);
    }

    QString clipFile() const {
        return QDir(env.store().projectFolder(project.id)).filePath("source/kettle.mp4");
    }

    StudioTestEnvironment env;
    std::shared_ptr<ManualDelayTimer> delays = std::make_shared<ManualDelayTimer>();
    StudioProject project;
    VideoAsset clip;
    // Declared after env and therefore destroyed before it, while the services it was given still
    // exist.
    std::unique_ptr<StudioViewModel> vm;
    int durationsSet = 0;
    int captionRenders = 0;
};

TEST_F(PreviewBuildTest, AProjectWithoutCutsOpensWithAnEmptyPreviewAndBuildsNothing) {
    open({});
    delays->advance(kRebuildDelay);
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers()); // a build, had one started, has landed
    EXPECT_EQ(vm->player().currentItem(), nullptr);
    EXPECT_EQ(vm->previewDuration(), 0);
    EXPECT_FALSE(vm->isPreviewReady());
    EXPECT_EQ(vm->previewError(), std::nullopt);

    // With nothing built there is nothing to draw captions on.
    StudioProject edited = vm->project();
    edited.timeline.captions[0].text = QStringLiteral("Boils fast");
    const int rendersBefore = captionRenders;
    vm->setProject(edited);
    EXPECT_EQ(captionRenders, rendersBefore);
}

TEST_F(PreviewBuildTest, OpeningBuildsAtOnceAndRemovingTheLastCutEmptiesAtOnce) {
    ASSERT_TRUE(openReady(cutsOf({kClipSeconds, 2})));
    EXPECT_DOUBLE_EQ(vm->previewDuration(), 6);
    EXPECT_TRUE(vm->isPreviewReady());
    ASSERT_NE(vm->player().currentItem(), nullptr);
    EXPECT_FALSE(vm->captions().isEmpty());

    // Neither the timer nor the event loop gets a turn before the checks, so the emptying has to
    // happen inside this call.
    setCuts({});
    EXPECT_EQ(vm->player().currentItem(), nullptr);
    EXPECT_EQ(vm->previewDuration(), 0);
    EXPECT_TRUE(vm->captions().isEmpty());
    EXPECT_FALSE(vm->isPreviewReady());
}

// One edit made at second 5 of a 20 s preview, with the range in which the rebuilt preview may
// start.
struct RebuildCase {
    const char* name;
    bool playing;
    // The cuts after the edit, each of this length; the preview before is 20 s long.
    std::vector<double> newCuts;
    // Where the new preview starts; playing ones may have moved on a little from 5 s.
    double expectedAtLeast;
    double expectedAtMost;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in failures instead
// of its bytes.
void PrintTo(const RebuildCase& row, std::ostream* out) {
    *out << row.name;
}

class RebuildPlaceTest : public PreviewBuildTest,
                         public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(RebuildPlaceTest, ARebuildKeepsItsPlaceWithinTheNewLengthAndGoesOnAsBefore) {
    const RebuildCase& row = GetParam();
    ASSERT_TRUE(openReady(cutsOf({4, 4, 4, 4, 4})));
    vm->seek(5);
    if (row.playing)
        vm->togglePlayback();
    ASSERT_EQ(vm->isPlaying(), row.playing);

    // Seen at the moment the new preview lands.
    double landedAt = -1;
    // Both values are taken inside the signal handler, because a playing preview would have moved
    // on by the time waitForBuilds returns.
    bool landedPlaying = false;
    QObject::connect(vm.get(), &StudioViewModel::previewDurationChanged, [&] {
        landedAt = vm->player().currentTime();
        landedPlaying = vm->player().rate() != 0;
    });
    QList<VideoSegment> cuts;
    for (double length : row.newCuts)
        cuts.append(cutOf(clip, 0, length));
    cuts[0].isMuted = true; // a change of the picture even at the same length
    setCuts(cuts);
    delays->advance(kRebuildDelay);
    ASSERT_TRUE(waitForBuilds(2));

    EXPECT_GE(landedAt, row.expectedAtLeast);
    EXPECT_LE(landedAt, row.expectedAtMost);
    EXPECT_EQ(landedPlaying, row.playing);
    EXPECT_EQ(vm->isPlaying(), row.playing);
}

// With a new length of 3 s, second 5 no longer exists and the place becomes 2.95, just short of
// the end. That holds for the playing row too, since any place from 5 s on is cut back to the same
// value. At the same length a playing preview gets up to 15, which leaves 10 s of play for a slow
// machine.
INSTANTIATE_TEST_SUITE_P(
    Places, RebuildPlaceTest,
    ::testing::Values(RebuildCase{"PausedSameLength", false, {4, 4, 4, 4, 4}, 5, 5},
                      RebuildCase{"PausedShorter", false, {3}, 2.95, 2.95},
                      RebuildCase{"PlayingSameLength", true, {4, 4, 4, 4, 4}, 5, 15},
                      RebuildCase{"PlayingShorter", true, {3}, 2.95, 2.95}),
    [](const ::testing::TestParamInfo<RebuildCase>& info) { return info.param.name; });

TEST_F(PreviewBuildTest, EditsInQuickSuccessionBuildOnceFromTheLast) {
    ASSERT_TRUE(openReady(cutsOf({4})));
    setCuts(cutsOf({3}));
    // Each edit comes 199 ms after the one before. By the third wait 597 ms have gone by since the
    // first edit, yet no 200 ms without an edit, so nothing may be built.
    delays->advance(kRebuildDelay - 1ms);
    setCuts(cutsOf({2}));
    delays->advance(kRebuildDelay - 1ms);
    setCuts(cutsOf({1}));
    delays->advance(kRebuildDelay - 1ms);
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());
    EXPECT_EQ(durationsSet, 1) << "built before the edits paused";
    // Completes the 200 ms after the last edit. One build follows, and its length of 1 s shows
    // that it used the last cuts.
    delays->advance(1ms);
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());
    EXPECT_EQ(durationsSet, 2);
    EXPECT_DOUBLE_EQ(vm->previewDuration(), 1);
    delays->advance(1s); // past every delay the edits started
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());
    EXPECT_EQ(durationsSet, 2) << "no further build";
}

TEST_F(PreviewBuildTest, ABuildOvertakenByALaterEditNeverReachesThePlayer) {
    ASSERT_TRUE(openReady(cutsOf({4})));
    QList<double> landed;
    QObject::connect(vm.get(), &StudioViewModel::previewDurationChanged,
                     [&] { landed.append(vm->previewDuration()); });
    setCuts(cutsOf({3}));
    delays->advance(kRebuildDelay);
    // Its build has ended on the worker; the main thread has not heard of it yet.
    ASSERT_TRUE(studioWorkers().waitForDone(10000));
    setCuts(cutsOf({2}));
    delays->advance(kRebuildDelay);
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers());
    // Had the overtaken build been let through, the list would hold 3 before the 2.
    EXPECT_EQ(landed, QList<double>{2}) << "only the later build lands";
    EXPECT_DOUBLE_EQ(vm->player().currentItem()->duration, 2);
}

TEST_F(PreviewBuildTest, SeekingStaysWithinThePreview) {
    ASSERT_TRUE(openReady(cutsOf({4, 4, 2})));
    // The cuts add up to 4 + 4 + 2 = 10 s, so -3 is raised to 0 and 100 is lowered to 10. The view
    // model and the player must agree on the result.
    const struct {
        double asked;
        double expected;
    } cases[] = {{-3, 0}, {2.5, 2.5}, {100, 10}};
    for (const auto& seek : cases) {
        SCOPED_TRACE(seek.asked);
        vm->seek(seek.asked);
        EXPECT_DOUBLE_EQ(vm->currentTime(), seek.expected);
        EXPECT_DOUBLE_EQ(vm->player().currentTime(), seek.expected);
    }
}

TEST_F(PreviewBuildTest, PlayRightAtTheEndStartsAgainAndPlayBeforeItGoesOn) {
    ASSERT_TRUE(openReady(cutsOf({4, 4, 2})));
    // In a 10 s preview, 9.97 is 0.03 s from the end and counts as being there, while 9.9 is 0.1 s
    // away and plays on. The limit for starting again lies between the two.
    const struct {
        double at;
        double playsFrom;
    } cases[] = {{9.97, 0}, {9.9, 9.9}, {4, 4}};
    for (const auto& play : cases) {
        SCOPED_TRACE(play.at);
        vm->seek(play.at);
        vm->togglePlayback();
        EXPECT_TRUE(vm->isPlaying());
        EXPECT_DOUBLE_EQ(vm->player().currentTime(), play.playsFrom);
        vm->togglePlayback();
        EXPECT_FALSE(vm->isPlaying());
    }
}

TEST_F(PreviewBuildTest, PlayWithoutAPreviewDoesNothing) {
    open({});
    // Both states are tried because a toggle that still worked would flip either of them; here the
    // value just set has to stay.
    for (bool playing : {true, false}) {
        vm->setPlaying(playing);
        vm->togglePlayback();
        EXPECT_EQ(vm->isPlaying(), playing);
    }
}

TEST_F(PreviewBuildTest, AnotherPresetDrawsTheCaptionsForItsSafeAreaAndTheSameDrawsNothing) {
    ASSERT_TRUE(openReady(cutsOf({4})));
    ASSERT_EQ(vm->previewPresetID(), QStringLiteral("shopee"));
    const QRectF shopeeFrame = vm->captions().first().frame;
    const int rendersBefore = captionRenders;

    vm->setPreviewPresetID(QStringLiteral("tiktok")); // a deeper band at the bottom
    EXPECT_EQ(captionRenders, rendersBefore + 1);
    // The y axis runs downwards, so a smaller bottom means the caption moved up, clear of the
    // deeper band.
    EXPECT_LT(vm->captions().first().frame.bottom(), shopeeFrame.bottom());

    vm->setPreviewPresetID(QStringLiteral("tiktok"));
    EXPECT_EQ(captionRenders, rendersBefore + 1);
}

TEST_F(PreviewBuildTest, AFailedBuildShowsWhyEmptiesThePlayerAndTheNextEditTriesAgain) {
    ASSERT_TRUE(openReady(cutsOf({4})));
    const QString stash = clipFile() + QStringLiteral(".away");
    // With the clip's file renamed, the next build cannot find it. The wait below is for the error
    // and not for a duration change, as a failed build leaves the duration at 4.
    ASSERT_TRUE(QFile::rename(clipFile(), stash));

    setCuts(cutsOf({3}));
    delays->advance(kRebuildDelay);
    ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return vm->previewError().has_value(); }));
    EXPECT_EQ(vm->previewError(),
              AssetLocatorError::missing(QStringLiteral("kettle.mp4"), std::nullopt).message());
    EXPECT_FALSE(vm->isPreviewReady());
    EXPECT_EQ(vm->player().currentItem(), nullptr);
    EXPECT_TRUE(vm->captions().isEmpty());
    EXPECT_DOUBLE_EQ(vm->previewDuration(), 4) << "keeps the last length built";

    // The file must be back before the edit, because it is the edit that starts the new attempt.
    ASSERT_TRUE(QFile::rename(stash, clipFile()));
    setCuts(cutsOf({2}));
    delays->advance(kRebuildDelay);
    ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return vm->isPreviewReady(); }));
    EXPECT_EQ(vm->previewError(), std::nullopt);
    EXPECT_DOUBLE_EQ(vm->previewDuration(), 2);
}

TEST_F(PreviewBuildTest, ABuildUnderWayWhenTheStudioClosesNeverReachesThePlayer) {
    ASSERT_TRUE(openReady(cutsOf({4})));
    setCuts(cutsOf({2}));
    // The edit's delay is still running when the studio closes. Advancing it afterwards must land
    // nothing: the player stays empty, and both the count and the 4 s length stay as they were.
    vm->close();
    delays->advance(kRebuildDelay);
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers()); // the build would have landed by now
    EXPECT_EQ(vm->player().currentItem(), nullptr);
    EXPECT_EQ(durationsSet, 1);
    EXPECT_DOUBLE_EQ(vm->previewDuration(), 4);
}

} // namespace
} // namespace tavrin
