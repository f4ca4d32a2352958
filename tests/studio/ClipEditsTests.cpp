/*
 * Drives StudioViewModel through edits of cuts, captions, clips and subtitles, then checks the
 * project it holds, the error it shows and the files it leaves on disk. A test usually fills the
 * fixture's project first and then opens a view model on it; the view model works on its own copy,
 * so the fixture's project still shows the state before the edit. ClipEditsTest covers edits that
 * need no real recording, and ClipFilesTest adds generated movies for removal, relinking, missing
 * recordings and import. Relinking and import are run to their end before their results are
 * checked, while searches for referenced recordings are waited for through a condition or by
 * settling the workers.
 */
#include "ai/support/ClipFixtures.h"
#include "media/export/SRTWriter.h"
#include "media/playback/PreviewPlayer.h"
#include "media/support/FixtureFolder.h"
#include "model/PreferenceKey.h"
#include "model/UuidText.h"
#include "model/support/DocumentPrinters.h"
#include "model/support/QtPrinters.h"
#include "storage/FileBookmark.h"
#include "studio/StudioViewModel.h"
#include "studio/support/Finish.h"
#include "studio/support/GeneratedClips.h"
#include "studio/support/StudioTestEnvironment.h"
#include "studio/support/TimelineFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using testing::addGeneratedClip;
using testing::awaitThenMark;
using testing::captionOf;
using testing::clipAsset;
using testing::cutOf;
using testing::finish;
using testing::StudioTestEnvironment;

// In seconds. Clamped times come from sums such as 6 - 0.3, which binary floating point does not
// hold exactly.
constexpr double kTolerance = 1e-3;

// GoogleTest builds a new fixture for each test, so the environment and the project start afresh
// and nothing edited in one test reaches the next.
class ClipEditsTest : public ::testing::Test {
protected:
    // The studio opens a project whose folder is there.
    std::unique_ptr<StudioViewModel> open() {
        // The ID is read at each call, so a test that gives the project a new ID gets a separate
        // folder the next time it opens the studio.
        env.store().ensureProjectFolders(project.id);
        return std::make_unique<StudioViewModel>(project, env.studioServices(),
                                                 env.services().makePlayer());
    }

    // Worked out from the current ID on each call; after a test changes project.id this names the
    // new folder, not the earlier one.
    QString projectFolder() const { return env.store().projectFolder(project.id); }

    StudioTestEnvironment env;
    StudioProject project{QStringLiteral("Edits"), ProductDetails{}};
};

// An edge that is moved is held inside the clip and 0.3 s away from the other edge, which stays
// put. On the cut from 2 to 6, a start of 5.9 stops at 6 - 0.3 = 5.7 and an end of 2.1 stops at 2
// + 0.3 = 2.3; an end of 25 stops at the clip's length, 10.
TEST_F(ClipEditsTest, TrimmingKeepsAtLeastThreeTenthsOfASecondInsideTheClip) {
    struct Case {
        const char* name;
        // An edge without a value is left where it is, so each case moves one edge alone.
        std::optional<double> start;
        std::optional<double> end;
        double expectedStart;
        double expectedEnd;
    };
    const QList<Case> cases{
        {"start past the end less 0.3 s", 5.9, std::nullopt, 5.7, 6},
        {"start below 0", -1, std::nullopt, 0, 6},
        {"end before the start plus 0.3 s", std::nullopt, 2.1, 2, 2.3},
        {"end beyond the clip", std::nullopt, 25, 2, 10},
        {"start within the cut", 3, std::nullopt, 3, 6},
    };
    const VideoAsset clip = clipAsset(10);
    project.assets = {clip};
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case gets a new cut and a new view model, so the trim of one case is not the
        // starting point of the next.
        project.timeline.segments = {cutOf(clip, 2, 6)};
        auto vm = open();
        vm->updateSegment(project.timeline.segments.first().id, testCase.start, testCase.end);
        const VideoSegment& cut = vm->project().timeline.segments.first();
        EXPECT_NEAR(cut.start, testCase.expectedStart, kTolerance);
        EXPECT_NEAR(cut.end, testCase.expectedEnd, kTolerance);
    }
}

TEST_F(ClipEditsTest, EditsOfAnIDThatNamesNothingChangeNothing) {
    const VideoAsset clip = clipAsset(10);
    VideoSegment orphan = cutOf(clipAsset(5), 0, 5); // its clip is not in the project
    project.assets = {clip};
    // The orphan stands last and the other cut first, so the moves below push each of them off its
    // own end of the timeline.
    project.timeline.segments = {cutOf(clip, 0, 4), orphan};
    auto vm = open();
    QSignalSpy changes(vm.get(), &StudioViewModel::projectChanged);

    vm->updateSegment(QUuid::createUuid(), 1, std::nullopt);
    // The cut itself exists here, but its clip cannot be looked up, so there is no clip length to
    // hold the new start against.
    vm->updateSegment(orphan.id, 1, std::nullopt);
    vm->moveSegment(QUuid::createUuid(), 1);
    vm->moveSegment(project.timeline.segments.first().id, -1);
    vm->moveSegment(orphan.id, 1);

    // The signal is counted as well as the project compared, because listeners must not be told of
    // an edit that did nothing.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(vm->project(), project);
}

TEST_F(ClipEditsTest, MovingACutExchangesItWithItsNeighbour) {
    const VideoAsset clip = clipAsset(10);
    project.assets = {clip};
    project.timeline.segments = {cutOf(clip, 0, 1), cutOf(clip, 1, 2), cutOf(clip, 2, 3)};
    const QUuid middle = project.timeline.segments.at(1).id;
    auto vm = open();

    vm->moveSegment(middle, 1);
    EXPECT_EQ(vm->project().timeline.segments.at(2).id, middle);
    // The fixture's project keeps the opening order, so its third cut is the neighbour that had to
    // give way to the middle one.
    EXPECT_EQ(vm->project().timeline.segments.at(1).id, project.timeline.segments.at(2).id);
    // The middle cut is at index 2 after the first move, so an offset of -2 brings it to index 0.
    vm->moveSegment(middle, -2);
    EXPECT_EQ(vm->project().timeline.segments.at(0).id, middle);
}

TEST_F(ClipEditsTest, RemovingACutClearsOnlyItsOwnSelection) {
    const VideoAsset clip = clipAsset(10);
    project.assets = {clip};
    project.timeline.segments = {cutOf(clip, 0, 1), cutOf(clip, 1, 2)};
    const QUuid first = project.timeline.segments.at(0).id;
    const QUuid second = project.timeline.segments.at(1).id;
    auto vm = open();

    // The second cut is selected while the first is removed. The selection is an ID, so it must
    // survive the shift of the selected cut from index 1 to index 0.
    vm->setSelectedSegmentID(second);
    vm->removeSegment(first);
    EXPECT_EQ(vm->selectedSegmentID(), second);
    vm->removeSegment(second);
    EXPECT_FALSE(vm->selectedSegmentID().has_value());
    EXPECT_TRUE(vm->project().timeline.segments.isEmpty());
}

TEST_F(ClipEditsTest, AddingAClipPutsAFullLengthCutAtTheEndAndSelectsIt) {
    const VideoAsset clip = clipAsset(7.5);
    project.assets = {clip};
    project.timeline.segments = {cutOf(clip, 0, 1)};
    auto vm = open();
    // Set away from 0 beforehand, so that a jump to the start or to the new cut would show in the
    // last check.
    vm->setCurrentTime(0.5);

    vm->addClipToTimeline(clip);

    ASSERT_EQ(vm->project().timeline.segments.size(), 2);
    const VideoSegment& added = vm->project().timeline.segments.last();
    EXPECT_EQ(added.assetID, clip.id);
    EXPECT_EQ(added.start, 0);
    // Compared exactly, because the end is the clip's own duration and not the result of a
    // calculation.
    EXPECT_EQ(added.end, 7.5);
    EXPECT_EQ(added.purpose, QStringLiteral("Full clip"));
    EXPECT_FALSE(added.framing.has_value());
    EXPECT_EQ(vm->selectedSegmentID(), added.id);
    EXPECT_EQ(vm->currentTime(), 0.5) << "the playback position does not move";
}

// An overlay runs for 3 s from the playhead, cut off at the end of the preview, and starts at
// least 1 s before that end. With 10 s of preview, position 2 gives 2 to 5, while 9.5 is pulled
// back to 9 and gives 9 to 10. With 1.5 s, position 1.2 gives 0.5 to 1.5. An empty preview still
// gives an overlay of 1 s, from 0 to 1.
TEST_F(ClipEditsTest, ANewOverlayStartsAtThePlayheadWithinThePreview) {
    struct Case {
        double previewDuration;
        double position;
        double start;
        double end;
    };
    const QList<Case> cases{{10, 9.5, 9, 10}, {10, 2, 2, 5}, {0, 0, 0, 1}, {1.5, 1.2, 0.5, 1.5}};
    // One view model serves all the cases, so the overlays pile up; each round looks at the last
    // one, and the count at the end shows that each call added exactly one.
    auto vm = open();
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.position);
        vm->setPreviewDuration(testCase.previewDuration);
        vm->setCurrentTime(testCase.position);
        vm->addTextOverlay();
        const CaptionSegment& overlay = vm->project().timeline.captions.last();
        EXPECT_EQ(overlay.kind, CaptionKind::overlay);
        EXPECT_EQ(overlay.text, QStringLiteral("New text"));
        EXPECT_FALSE(overlay.position.has_value());
        EXPECT_NEAR(overlay.start, testCase.start, kTolerance);
        EXPECT_NEAR(overlay.end, testCase.end, kTolerance);
    }
    EXPECT_EQ(vm->project().timeline.captions.size(), cases.size());
}

TEST_F(ClipEditsTest, RemovingACaptionRemovesOnlyThatCaption) {
    project.timeline.captions = {captionOf(CaptionKind::overlay, QStringLiteral("a"), 0, 1),
                                 captionOf(CaptionKind::overlay, QStringLiteral("b"), 1, 2)};
    auto vm = open();
    // The IDs in the fixture's project are the same as in the view model's copy, so they can name
    // captions there.
    vm->removeCaption(project.timeline.captions.first().id);
    ASSERT_EQ(vm->project().timeline.captions.size(), 1);
    EXPECT_EQ(vm->project().timeline.captions.first().text, QStringLiteral("b"));
}

TEST_F(ClipEditsTest, ATemplateSetsItsFramingAndCaptionPlaceAndAnUnknownIDGivesTheFallback) {
    auto vm = open();
    vm->applyTemplate(QStringLiteral("bold-hype"));
    EXPECT_EQ(vm->project().timeline.templateID, QStringLiteral("bold-hype"));
    EXPECT_EQ(vm->project().timeline.defaultFraming, FramingMode::fill);
    EXPECT_EQ(vm->project().timeline.captionStyle.position, CaptionPosition::middle);

    // An unknown ID does not keep the template in use: bold-hype was applied just before, and all
    // three values must change to those of clean-review.
    vm->applyTemplate(QStringLiteral("no-such-template"));
    EXPECT_EQ(vm->project().timeline.templateID, QStringLiteral("clean-review"));
    EXPECT_EQ(vm->project().timeline.defaultFraming, FramingMode::fitWithBackground);
    EXPECT_EQ(vm->project().timeline.captionStyle.position, CaptionPosition::bottom);
}

TEST_F(ClipEditsTest, ThumbnailAddressLiesInTheProjectsThumbnailsFolder) {
    auto vm = open();
    // The clip is never added to the project; the address depends on its thumbnail name and the
    // project's folder alone.
    VideoAsset clip = clipAsset(3);
    EXPECT_FALSE(vm->thumbnailURL(clip).has_value());
    clip.thumbnailFile = QStringLiteral("still.jpg");
    EXPECT_EQ(vm->thumbnailURL(clip),
              QDir(projectFolder()).filePath(QStringLiteral("thumbnails/still.jpg")));
    // Two steps up from the thumbnails folder lead past the project folder itself, so the name
    // must be refused and not joined to the path.
    clip.thumbnailFile = QStringLiteral("../../elsewhere.jpg");
    EXPECT_FALSE(vm->thumbnailURL(clip).has_value()) << "a name leading out counts as none";
}

TEST_F(ClipEditsTest, SubtitlesAreSavedWithoutTheOverlays) {
    // The overlay comes first and the subtitles are out of time order, so picking captions by
    // their place in the list would give the wrong ones.
    project.timeline.captions = {
        captionOf(CaptionKind::overlay, QStringLiteral("On screen"), 0, 2),
        captionOf(CaptionKind::subtitle, QStringLiteral("Spoken two"), 3, 4),
        captionOf(CaptionKind::subtitle, QStringLiteral("Spoken one"), 1, 2),
    };
    auto vm = open();
    const QString path = env.home.filePath(QStringLiteral("captions.srt"));

    vm->saveSubtitles(path);

    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(saved.readAll());
    // The expected text comes from makeSRT over the two subtitles in the project's order. This
    // test settles which captions are written and leaves the layout of the format to the writer.
    EXPECT_EQ(text, makeSRT({project.timeline.captions.at(1), project.timeline.captions.at(2)}));
    EXPECT_FALSE(text.contains(QStringLiteral("On screen")));
    EXPECT_FALSE(vm->errorMessage().has_value());

    // A name as long as the file system takes (254 bytes) is saved as well.
    const QString longest = env.home.filePath(QString(125, QChar(0x0416)) + QStringLiteral(".srt"));
    // The letter U+0416 takes two bytes in UTF-8, so the name has 125 * 2 + 4 = 254 bytes. Saving
    // through a temporary file whose name is this one plus a longer suffix would fail here.
    vm->saveSubtitles(longest);
    EXPECT_TRUE(QFileInfo(longest).isFile());
    EXPECT_FALSE(vm->errorMessage().has_value());

    // A plain file stands where the path needs a folder. That makes the save fail even for a user
    // whom file permissions would not stop.
    QFile blocker(env.home.filePath(QStringLiteral("a-file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    vm->saveSubtitles(blocker.fileName() + QStringLiteral("/captions.srt"));
    EXPECT_EQ(vm->errorMessage(), QStringLiteral("The subtitle file couldn\u2019t be saved."));
}

// For tests that need real files. Managed clips lie in the project folder, while referenced ones
// stay in a folder of their own, as a user's recordings would.
class ClipFilesTest : public ClipEditsTest {
protected:
    // Only the duration is set. The relinking test also counts on the defaults of the generated
    // movie: 160 by 90 pixels and no audio.
    fixtures::MovieFixtureOptions movieOf(double seconds) {
        fixtures::MovieFixtureOptions options;
        options.duration = seconds;
        return options;
    }

    fixtures::FixtureFolder files;
};

TEST_F(ClipFilesTest, RemovingAClipTakesItsCutsAndTranscriptAndTrashesOnlyACopy) {
    const VideoAsset copied = addGeneratedClip(project, env.store(), QStringLiteral("copied.mov"));
    const QString copiedFile = QDir(projectFolder()).filePath(QStringLiteral("source/copied.mov"));
    VideoAsset referenced = clipAsset(5);
    const QString ownFile = files.movie(QStringLiteral("own.mov"));
    referenced.storage = AssetStorage::reference(*FileBookmark::make(ownFile), ownFile);
    project.assets.append(referenced);
    // The copied clip has a cut on each side of the other clip's cut, so removing it must take
    // both and not stop at the first.
    project.timeline.segments = {cutOf(copied, 0, 1), cutOf(referenced, 0, 1), cutOf(copied, 2, 3)};
    project.transcripts.insert(uuidText(copied.id), Transcript{});
    project.transcripts.insert(uuidText(referenced.id), Transcript{});
    auto vm = open();

    vm->removeAsset(copied);
    EXPECT_EQ(vm->project().assets, QList<VideoAsset>{referenced});
    ASSERT_EQ(vm->project().timeline.segments.size(), 1);
    EXPECT_EQ(vm->project().timeline.segments.first().assetID, referenced.id);
    EXPECT_EQ(vm->project().transcripts.keys(), QStringList{uuidText(referenced.id)});
    EXPECT_FALSE(QFileInfo::exists(copiedFile));
    // The desktop Trash on Linux keeps trashed files here, below the home folder of the test
    // environment.
    const QDir trash(env.home.filePath(QStringLiteral(".local/share/Trash/files")));
    EXPECT_EQ(trash.entryList(QDir::Files).size(), 1) << "the copy went to the Trash";

    // One clip is left, so the project can still be edited; once the last clip goes the status
    // falls back to draft.
    EXPECT_EQ(vm->project().status, ProjectStatus::readyForEditing);

    vm->removeAsset(referenced);
    EXPECT_TRUE(QFileInfo::exists(ownFile)) << "the user's own recording is never touched";
    EXPECT_TRUE(vm->project().assets.isEmpty());
    EXPECT_EQ(vm->project().status, ProjectStatus::draft);
}

TEST_F(ClipFilesTest, ACopyThatCannotGoToTheTrashIsSaidAndAMissingOneIsNot) {
    const VideoAsset copied = addGeneratedClip(project, env.store(), QStringLiteral("copied.mov"));
    VideoAsset missing = clipAsset(5);
    missing.storage = AssetStorage::managed(QStringLiteral("source/gone.mov"));
    project.assets.append(missing);
    // A file where the Trash belongs: nothing can be moved there.
    QFile blocker(env.home.filePath(QStringLiteral(".local/share/Trash")));
    // Opening for writing creates the file, and closing it leaves it in place for the rest of the
    // test.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto vm = open();

    // The missing clip goes first, while no error has been shown yet, so a message at this point
    // could only come from its removal. With no copy on disk there is nothing to trash and nothing
    // to report.
    vm->removeAsset(missing);
    EXPECT_EQ(vm->errorMessage(), std::nullopt);

    // A failed move to the Trash does not hold the clip back: it leaves the project anyway, and
    // the message names its file.
    vm->removeAsset(copied);
    EXPECT_TRUE(vm->project().assets.isEmpty());
    EXPECT_EQ(vm->errorMessage(),
              QStringLiteral("\u201Ccopied.mov\u201D could not be moved to the Trash."));
}

TEST_F(ClipFilesTest, ACopiedClipWhosePathLeadsOutOfTheProjectTrashesNothing) {
    const QString outside = env.home.filePath(QStringLiteral("Projects/outside.mov"));
    ASSERT_TRUE(QFile(files.movie(QStringLiteral("o.mov"))).copy(outside));
    VideoAsset planted = clipAsset(5);
    // A managed path is taken from the project folder, so one step up leads to the file laid down
    // above. Removing the clip must take it out of the project without following that path.
    planted.storage = AssetStorage::managed(QStringLiteral("../outside.mov"));
    project.assets = {planted};
    auto vm = open();

    vm->removeAsset(planted);

    EXPECT_TRUE(vm->project().assets.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST_F(ClipFilesTest, AClipIsMissingWhenItsRecordingCannotBeFound) {
    const VideoAsset copied = addGeneratedClip(project, env.store(), QStringLiteral("copied.mov"));
    auto vm = open();
    // For a copy in the project folder the answer comes at once, both before and after the file
    // goes; a referenced recording needs a worker's search instead.
    EXPECT_FALSE(vm->isAssetMissing(copied));
    ASSERT_TRUE(QFile::remove(QDir(projectFolder()).filePath(QStringLiteral("source/copied.mov"))));
    EXPECT_TRUE(vm->isAssetMissing(copied));
}

TEST_F(ClipFilesTest, AMovedRecordingIsSearchedForOnAWorkerAndItsNewPlaceWrittenWhenFound) {
    const QString recording = files.movie(QStringLiteral("own.mov"));
    VideoAsset referenced = clipAsset(5);
    referenced.storage = AssetStorage::reference(*FileBookmark::make(recording), recording);
    project.assets = {referenced};
    const QString moved = files.path(QStringLiteral("renamed.mov"));
    // The bookmark was made while the recording still had its old name, so the stored path is out
    // of date and the bookmark has to lead to the new one.
    ASSERT_TRUE(QFile::rename(recording, moved));

    auto vm = open();
    EXPECT_EQ(vm->project().assets, project.assets) << "the search has not come back yet";
    ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] {
        return vm->project().assets.first().storage.asReference()->lastKnownPath == moved;
    }));

    // A clip relinked while the search runs keeps its new recording.
    auto relinked = open();
    // The fixture's project still holds the old path, because the first studio wrote the new place
    // into its own copy. Opening again therefore starts another search, and the clip is relinked
    // before that search is waited for.
    const QString chosen = files.movie(QStringLiteral("chosen.mov"));
    StudioProject edited = relinked->project();
    edited.assets.first().storage = AssetStorage::reference(*FileBookmark::make(chosen), chosen);
    relinked->setProject(edited);
    // Without this wait the comparison could pass before the late answer arrives. That answer
    // concerns the old recording and must not replace the chosen one, although the clip's ID is
    // the same.
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers()); // every search has answered
    EXPECT_EQ(relinked->project().assets, edited.assets);

    // A studio let go before the search ends is left alone.
    open().reset();
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers()); // every search has answered
}

TEST_F(ClipFilesTest, WhetherAReferencedRecordingIsMissingIsAnsweredFromAWorker) {
    const QString recording = files.movie(QStringLiteral("gone.mov"));
    VideoAsset referenced = clipAsset(5);
    referenced.storage = AssetStorage::reference(*FileBookmark::make(recording), recording);
    project.assets = {referenced};
    ASSERT_TRUE(QFile::remove(recording));
    auto vm = open();
    QSignalSpy answers(vm.get(), &StudioViewModel::assetAvailabilityChanged);

    // Until a search has answered, a clip counts as present. The answer arrives later with
    // assetAvailabilityChanged.
    EXPECT_FALSE(vm->isAssetMissing(referenced)) << "not known to be missing before the search";
    ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return answers.count() == 1; }));
    EXPECT_TRUE(vm->isAssetMissing(referenced));

    // Asking again searches again; the recording back in its place is found.
    ASSERT_TRUE(StudioTestEnvironment::settleWorkers()); // every search has answered
    // The recording returns only after the earlier searches have settled, so none of them can see
    // it and the second signal belongs to the question asked next.
    ASSERT_TRUE(QFile::copy(files.movie(QStringLiteral("back.mov")), recording));
    // The call returns the last known answer, still missing, and starts the search that corrects
    // it; the new answer can be read after the second signal.
    EXPECT_TRUE(vm->isAssetMissing(referenced));
    ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return answers.count() == 2; }));
    EXPECT_FALSE(vm->isAssetMissing(referenced));
}

// The clip shrinks from 10 s to about 4 s. The cut from 2 to 6 keeps its start and ends at 4. The
// cut from 5 to 6 lies wholly past the new end, so it becomes the last half second, 3.5 to 4.
// Relinking also reads size and audio from the new file.
TEST_F(ClipFilesTest, RelinkingToAShorterRecordingPullsItsCutsInside) {
    VideoAsset clip = clipAsset(10);
    clip.frameRate = 25;
    // Set to true although the new movie has no audio, so that the check below shows the value was
    // read again.
    clip.hasAudio = true;
    clip.storage = AssetStorage::managed(QStringLiteral("source/gone.mov"));
    // The clip to relink is second in the list, so the right one has to be found by its ID.
    project.assets = {clipAsset(3), clip};
    project.timeline.segments = {cutOf(clip, 2, 6), cutOf(project.assets.first(), 0, 3),
                                 cutOf(clip, 5, 6)};
    auto vm = open();
    const QString newFile = files.movie(QStringLiteral("found again.mp4"), movieOf(4));

    finish(vm->relinkAsset(clip, newFile));

    const VideoAsset& relinked = vm->project().assets.at(1);
    ASSERT_NE(relinked.storage.asReference(), nullptr);
    EXPECT_EQ(relinked.storage.asReference()->lastKnownPath, newFile);
    // The path and the bookmark must both lead to the new file; a stale bookmark would send a
    // later search after the old recording.
    EXPECT_EQ(FileBookmark::resolve(relinked.storage.asReference()->bookmark)->path, newFile);
    EXPECT_EQ(relinked.originalFilename, QStringLiteral("found again.mp4"));
    // The length of an encoded movie may differ a little from the one asked for. The cuts below
    // are therefore compared with the duration that was read, not with 4.
    EXPECT_NEAR(relinked.duration, 4, 0.05);
    EXPECT_EQ(relinked.width, 160);
    EXPECT_EQ(relinked.height, 90);
    EXPECT_FALSE(relinked.hasAudio);
    EXPECT_EQ(relinked.frameRate, 25) << "the frame rate stays";
    const QList<VideoSegment>& cuts = vm->project().timeline.segments;
    EXPECT_NEAR(cuts.at(0).start, 2, kTolerance);
    EXPECT_NEAR(cuts.at(0).end, relinked.duration, kTolerance);
    EXPECT_NEAR(cuts.at(1).end, 3, kTolerance) << "another clip's cut is left alone";
    EXPECT_NEAR(cuts.at(2).start, relinked.duration - 0.5, kTolerance);
    EXPECT_NEAR(cuts.at(2).end, relinked.duration, kTolerance);
    EXPECT_FALSE(vm->errorMessage().has_value());
}

TEST_F(ClipFilesTest, RelinkingToAnUnusableFileShowsWhyAndKeepsTheClip) {
    const VideoAsset clip = clipAsset(10);
    project.assets = {clip};
    auto vm = open();

    // The name looks like a movie but the content is text, so the file can only be turned down by
    // reading it.
    finish(vm->relinkAsset(clip, files.file(QStringLiteral("notes.mp4"), "not a movie")));

    EXPECT_EQ(vm->project().assets, QList<VideoAsset>{clip});
    ASSERT_TRUE(vm->errorMessage().has_value());
    EXPECT_TRUE(vm->errorMessage()->contains(QStringLiteral("\u201Cnotes.mp4\u201D")));
}

TEST_F(ClipFilesTest, ImportAddsAClipAndAFullCutPerUsableRecordingAndReportsTheRest) {
    env.preferences->setValue(PreferenceKey::copyOnImport, true);
    auto vm = open();
    // Records each change of the activity, since after the import only the final empty state could
    // be seen.
    QList<std::optional<StudioActivity>> activities;
    QObject::connect(vm.get(), &StudioViewModel::activityChanged,
                     [&] { activities.append(vm->activity()); });
    // The recording that is too short stands in the middle, so its failure must neither stop the
    // import nor disturb the order of the others. Here 0.3 s is refused and 0.8 s is accepted.
    const QStringList picked{files.movie(QStringLiteral("one.mp4"), movieOf(1)),
                             files.movie(QStringLiteral("short.mp4"), movieOf(0.3)),
                             files.movie(QStringLiteral("two.mov"), movieOf(0.8))};

    finish(vm->importVideos(picked));

    const StudioProject& imported = vm->project();
    ASSERT_EQ(imported.assets.size(), 2);
    EXPECT_EQ(imported.assets.at(0).originalFilename, QStringLiteral("one.mp4"));
    EXPECT_EQ(imported.assets.at(1).originalFilename, QStringLiteral("two.mov"));
    EXPECT_NE(imported.assets.at(0).storage.asManaged(), nullptr) << "copied, as preferred";
    ASSERT_EQ(imported.timeline.segments.size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        EXPECT_EQ(imported.timeline.segments.at(i).assetID, imported.assets.at(i).id);
        EXPECT_EQ(imported.timeline.segments.at(i).start, 0);
        EXPECT_EQ(imported.timeline.segments.at(i).end, imported.assets.at(i).duration);
        EXPECT_EQ(imported.timeline.segments.at(i).purpose, QStringLiteral("Full clip"));
    }
    EXPECT_EQ(vm->errorMessage(), QStringLiteral("\u201Cshort.mp4\u201D is too short to edit."));
    // Exactly two changes are expected: the job appears once, without a progress value, and is
    // cleared once at the end.
    EXPECT_EQ(activities,
              (QList<std::optional<StudioActivity>>{
                  StudioActivity{QStringLiteral("Importing video"), std::nullopt}, std::nullopt}));
}

TEST_F(ClipFilesTest, ImportSetsTheStatusTheClipsGiveAndSavesAtOnce) {
    struct Case {
        const char* name;
        bool hasExport;
        ProjectStatus status;
    };
    const QList<Case> cases{{"no export yet", false, ProjectStatus::readyForEditing},
                            {"exported before", true, ProjectStatus::completed}};
    const QString recording = files.movie(QStringLiteral("one.mp4"), movieOf(1));
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A new ID gives each case its own folder and saved project. The clips need no clearing,
        // because the import of the previous case went into the view model's copy.
        project.id = QUuid::createUuid();
        project.exports.clear();
        if (testCase.hasExport) {
            // An earlier export is enough to turn the status after the import from ready for
            // editing into completed.
            ExportRecord earlier;
            earlier.date = QDateTime::currentDateTimeUtc();
            project.exports.append(earlier);
        }
        auto vm = open();

        finish(vm->importVideos({recording}));

        EXPECT_EQ(vm->project().status, testCase.status);
        // Read back from disk with no save asked for in between, so the import itself must have
        // written the project.
        const StudioProject saved = env.store().load(project.id);
        EXPECT_EQ(saved.assets, vm->project().assets);
        EXPECT_EQ(saved.status, testCase.status);
    }
}

TEST_F(ClipFilesTest, AnImportRunsToItsEndThroughCancelAndClosingAndIsSaved) {
    // The three ways differ in what is left to take the result: an open studio, a closed one that
    // still exists, or none at all.
    enum class Interruption { cancelled, closed, closedAndLetGo };
    struct Case {
        const char* name;
        Interruption how;
    };
    env.preferences->setValue(PreferenceKey::copyOnImport, true);
    const QStringList picked{files.movie(QStringLiteral("one.mp4"), movieOf(1)),
                             files.movie(QStringLiteral("short.mp4"), movieOf(0.3)),
                             files.movie(QStringLiteral("two.mp4"), movieOf(1))};
    for (const Case& each :
         {Case{"cancelled", Interruption::cancelled}, Case{"closed", Interruption::closed},
          Case{"closed and let go", Interruption::closedAndLetGo}}) {
        SCOPED_TRACE(each.name);
        project.id = QUuid::createUuid();
        auto vm = open();
        bool done = false;

        // Unlike finish, this returns while the import is still under way, so that the
        // interruption below falls in the middle of it.
        awaitThenMark(vm->importVideos(picked), &done);
        if (each.how == Interruption::cancelled)
            vm->cancelActivity(); // the title bar's Cancel
        else
            vm->close();
        // This case has already gone through close above; here the view model is destroyed as
        // well, so the import must carry on without it.
        if (each.how == Interruption::closedAndLetGo)
            vm.reset();
        ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return done; }));

        // The outcome is read from disk because in the last case no view model is left to ask.
        const StudioProject saved = env.store().load(project.id);
        ASSERT_EQ(saved.assets.size(), 2);
        EXPECT_EQ(saved.assets.at(0).originalFilename, QStringLiteral("one.mp4"));
        EXPECT_EQ(saved.assets.at(1).originalFilename, QStringLiteral("two.mp4"));
        ASSERT_EQ(saved.timeline.segments.size(), 2);
        EXPECT_EQ(saved.timeline.segments.at(1).assetID, saved.assets.at(1).id);
        EXPECT_EQ(saved.status, ProjectStatus::readyForEditing);
        // Two usable recordings give two copies and two stills. A third file in either folder
        // would be a leftover of the short recording.
        for (const QString& folder : {QStringLiteral("source"), QStringLiteral("thumbnails")}) {
            EXPECT_EQ(QDir(QDir(projectFolder()).filePath(folder)).entryList(QDir::Files).size(), 2)
                << folder.toStdString();
        }
        // Where the view model still exists, it must show the same clips as the saved project,
        // with the activity cleared and the short recording reported.
        if (vm) {
            EXPECT_EQ(vm->project().assets, saved.assets);
            EXPECT_EQ(vm->activity(), std::nullopt);
            EXPECT_EQ(vm->errorMessage(),
                      QStringLiteral("\u201Cshort.mp4\u201D is too short to edit."));
        }
    }
}

TEST_F(ClipFilesTest, ImportWithoutFilesOrWhileAJobRunsDoesNothing) {
    auto vm = open();
    QSignalSpy changes(vm.get(), &StudioViewModel::projectChanged);
    finish(vm->importVideos({}));
    EXPECT_FALSE(vm->activity().has_value());

    const StudioActivity busy{QStringLiteral("Analyzing footage"), 0.5};
    // Stands in for a running job. The import must leave this activity and its progress as they
    // are, and neither queue up nor show an error.
    vm->setActivity(busy);
    finish(vm->importVideos({files.movie(QStringLiteral("one.mp4"), movieOf(1))}));
    EXPECT_EQ(vm->activity(), busy);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(vm->errorMessage().has_value());
}

// The project folder went while the studio had it open (deleted, or on a drive that was
// unplugged): the import makes no folder again, and it and the save after it say so.
TEST_F(ClipFilesTest, ImportIntoAProjectWhoseFolderIsGoneAddsNothingAndMakesNoFolder) {
    // A plain file, used below as if it were the parent of a workspace; no folder can be created
    // beneath it.
    QFile blocker(env.home.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    const struct {
        const char* name;
        QString workspace;
    } cases[] = {
        {"project folder deleted", env.workspace},
        {"workspace below a file", blocker.fileName() + QStringLiteral("/Projects")},
    };
    // Never made: the folder is gone from the start.
    ASSERT_FALSE(QFileInfo::exists(env.store().projectFolder(project.id)));
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The view model is built by hand here, because open would create the very folder that has
        // to be absent.
        StudioServices services = env.studioServices();
        services.store = ProjectStore(testCase.workspace);
        StudioViewModel vm(project, services, env.services().makePlayer());
        // Collects each message as it is shown. The failed save replaces the message of the failed
        // import, so reading errorMessage at the end would give only the second.
        QStringList shown;
        QObject::connect(&vm, &StudioViewModel::errorMessageChanged,
                         [&] { shown.append(vm.errorMessage().value_or(QString())); });

        finish(vm.importVideos({files.movie(QStringLiteral("one.mp4"), movieOf(1))}));

        EXPECT_TRUE(vm.project().assets.isEmpty());
        EXPECT_TRUE(vm.project().timeline.segments.isEmpty());
        // The order matters: first the import reports that it added nothing, then the save after
        // it reports its own failure.
        EXPECT_EQ(shown, (QStringList{QStringLiteral("The videos couldn\u2019t be imported. The "
                                                     "project folder may have been moved or "
                                                     "deleted."),
                                      QStringLiteral("Your changes couldn\u2019t be saved. The "
                                                     "project folder may have been moved or "
                                                     "deleted.")}));
        EXPECT_FALSE(vm.activity().has_value());
        // In the first case the folder could have been created, so its absence shows that neither
        // the import nor the save tried to bring it back.
        EXPECT_FALSE(QFileInfo::exists(services.store.projectFolder(project.id)));
    }
}

} // namespace
} // namespace tavrin
