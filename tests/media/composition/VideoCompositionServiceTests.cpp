/*
 * Checks how an editing timeline becomes tracks, layer instructions and an audio mix, with a fake
 * loader in place of real media. A test fills the fixture's timeline, sources and template, then
 * calls build or failure, so these must be set before the call. Cuts are first judged by length,
 * then loaded, shortened to their recording and laid end to end; framing, fades and sound follow
 * from the resulting ranges. The loader counts openings, which lets tests prove what was read and
 * what was not. Volume rules are tested apart, on makeAudioMix.
 */
#include "media/composition/CompositionError.h"
#include "media/composition/VideoCompositionService.h"
#include "media/support/FakeMediaSourceLoader.h"
#include "model/Cancellation.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tavrin {
namespace {

using testing::FakeMediaSourceLoader;

// Fixed ids keep the two clips' keys the same on each run. The paths below are the names under
// which the fake loader is given its media.
const QUuid kClipA = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000a}"));
const QUuid kClipB = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000b}"));
const QString kPathA = QStringLiteral("/clips/a.mov");
const QString kPathB = QStringLiteral("/clips/b.mov");
const QString kVoiceoverPath = QStringLiteral("/project/audio/voiceover.mp3");
constexpr double kPreviewWidth = 540;
constexpr double kPreviewHeight = 960;

// Framing defaults to fit, so a backdrop appears only in tests that ask for it. Passing nullopt
// leaves the choice to the build, which then uses fitWithBackground.
VideoSegment cut(const QUuid& asset, double start, double end,
                 std::optional<FramingMode> framing = FramingMode::fit) {
    VideoSegment segment;
    segment.assetID = asset;
    segment.start = start;
    segment.end = end;
    segment.framing = framing;
    return segment;
}

VideoCompositionService::Source source(const QString& filename, const QString& path) {
    VideoAsset asset;
    asset.originalFilename = filename;
    return {asset, path};
}

// Flattens the ranges to pairs, which GoogleTest can compare and print as a whole.
std::vector<std::pair<double, double>> ranges(const BuiltComposition& built) {
    std::vector<std::pair<double, double>> result;
    for (const auto& range : built.segmentRanges)
        result.emplace_back(range.start, range.end);
    return result;
}

class VideoCompositionServiceTest : public ::testing::Test {
protected:
    // Clip A lasts 10 s and clip B 3.5 s. The tests choose cuts that cross these ends.
    VideoCompositionServiceTest() {
        loader->addMovie(kPathA, FakeMediaSourceLoader::movie(kPathA, 10));
        loader->addMovie(kPathB, FakeMediaSourceLoader::movie(kPathB, 3.5));
        sources.insert(kClipA, source(QStringLiteral("a.mov"), kPathA));
        sources.insert(kClipB, source(QStringLiteral("b.mov"), kPathB));
    }

    // Makes a new service for each call but shares the fixture's loader, so a test can change the
    // timeline or the loader's answers between two builds.
    BuiltComposition build(std::optional<QString> voiceover = std::nullopt,
                           std::stop_token token = {}) const {
        return VideoCompositionService(loader).buildComposition(
            timeline, sources, voiceover, videoTemplate, kPreviewWidth, kPreviewHeight, token);
    }

    // Runs a build that must end in a CompositionError and gives its kind; other exceptions pass
    // through to the test.
    CompositionError::Kind failure() const {
        try {
            build();
        } catch (const CompositionError& error) {
            return error.kind();
        }
        ADD_FAILURE() << "the build did not fail";
        // Reached only when nothing was thrown. No test here expects this kind from failure, so
        // the caller's comparison fails as well.
        return CompositionError::Kind::cannotCreateTrack;
    }

    // Gives nullptr when there are fewer audio tracks, so a test can ask whether a track exists.
    // Clip sound comes before the voiceover; the voiceover is at index 1 only if some clip sound
    // was inserted. Keep the built composition alive while using the pointer.
    const CompositionTrack* audioTrack(const BuiltComposition& built, int index) const {
        const auto tracks = built.composition->tracksOfType(MediaType::audio);
        return index < tracks.size() ? tracks[index] : nullptr;
    }

    std::shared_ptr<FakeMediaSourceLoader> loader = std::make_shared<FakeMediaSourceLoader>();
    QMap<QUuid, VideoCompositionService::Source> sources;
    EditingTimeline timeline;
    VideoTemplate videoTemplate = VideoTemplate::cleanReview();
};

TEST_F(VideoCompositionServiceTest, CutLengthsAreJudgedOnTheTimelineBeforeAnythingIsLoaded) {
    // In double arithmetic 0.15 - 0.1 comes out just below 0.05, while 1.05 - 1.0 further down
    // comes out just above. Rounded to 600ths both would be 30 ticks, so the first cut is dropped
    // only because lengths are compared before rounding.
    timeline.segments = {cut(kClipA, 0.1, 0.15), cut(kClipA, 1.0, 1.04)};
    // With no sources at all, a source lookup made before the length check would report
    // missingAsset instead of emptyTimeline.
    sources.clear();
    EXPECT_EQ(failure(), CompositionError::Kind::emptyTimeline);
    EXPECT_EQ(loader->openings(kPathA), 0);

    sources.insert(kClipA, source(QStringLiteral("a.mov"), kPathA));
    timeline.segments.append(cut(kClipA, 1.0, 1.05));
    const BuiltComposition built = build();
    EXPECT_EQ(ranges(built), (std::vector<std::pair<double, double>>{{0, 0.05}}));
    EXPECT_DOUBLE_EQ(built.duration, 0.05);
}

TEST_F(VideoCompositionServiceTest, CutsAreShortenedToTheRecordingOrSkippedOutsideIt) {
    // Of clip A [0, 2] and [5, 5.01] (too short), of clip B (3.5 s) [3, 4].
    timeline.segments = {cut(kClipA, 0, 2), cut(kClipA, 5, 5.01), cut(kClipB, 3, 4),
                         cut(kClipA, 12, 15), cut(kClipA, 8, 12)};
    const BuiltComposition built = build();
    // Clip B's cut ends at 3.5 s and keeps 0.5 s; the last cut ends at 10 s and keeps 2 s. The
    // skipped cuts take no time, so the rest close up: 2 + 0.5 + 2 = 4.5 s.
    EXPECT_EQ(ranges(built),
              (std::vector<std::pair<double, double>>{{0, 2}, {2, 2.5}, {2.5, 4.5}}));
    EXPECT_DOUBLE_EQ(built.duration, 4.5);
    const CompositionTrack& main = built.composition->tracks.first();
    ASSERT_EQ(main.segments.size(), 3);
    EXPECT_EQ(main.segments[1].source.filePath, kPathB);
    EXPECT_EQ(main.segments[1].sourceStart, MediaTime(3, 1));
    EXPECT_EQ(main.segments[2].sourceStart, MediaTime(8, 1));
    EXPECT_EQ(main.segments[2].target.duration, MediaTime(2, 1));
    ASSERT_EQ(built.videoComposition->instructions.size(), 3);
    // Instructions follow the shortened cuts, so the third starts at 2.5 s and not where the
    // requested lengths would put it.
    EXPECT_EQ(built.videoComposition->instructions[2].timeRange.start, MediaTime(5, 2));
}

TEST_F(VideoCompositionServiceTest, ACutOnlyOutsideItsRecordingLeavesAnEmptyTimeline) {
    timeline.segments = {cut(kClipA, 12, 15)};
    EXPECT_EQ(failure(), CompositionError::Kind::emptyTimeline);
    // The cut is long enough by itself, so the recording has to be opened once to learn that it
    // ends at 10 s, before the cut begins.
    EXPECT_EQ(loader->openings(kPathA), 1);
}

TEST_F(VideoCompositionServiceTest, EachRecordingIsOpenedOnce) {
    // Clip A returns both after another clip and directly after itself, so remembering only the
    // previous recording would not be enough.
    timeline.segments = {cut(kClipA, 0, 1), cut(kClipB, 0, 1), cut(kClipA, 2, 3),
                         cut(kClipA, 4, 5)};
    build();
    EXPECT_EQ(loader->openings(kPathA), 1);
    EXPECT_EQ(loader->openings(kPathB), 1);
}

TEST_F(VideoCompositionServiceTest, AUsableCutWithoutItsSourceIsAMissingAsset) {
    // The second cut has a new random id that is not in the sources. The first is fine, which
    // shows that one missing source fails the whole build.
    timeline.segments = {cut(kClipA, 0, 1), cut(QUuid::createUuid(), 0, 1)};
    EXPECT_EQ(failure(), CompositionError::Kind::missingAsset);
}

TEST_F(VideoCompositionServiceTest, LoadFailuresBecomeUnreadableTrackButCancellationPasses) {
    const VideoCompositionService service(loader);
    // A reader's error is replaced by one that names the file for the user; its own text does not
    // appear in the message.
    loader->failWith(kPathA, [] { throw std::runtime_error("moov atom not found"); });
    try {
        service.loadSource(sources.value(kClipA));
        FAIL() << "expected unreadableTrack";
    } catch (const CompositionError& error) {
        EXPECT_EQ(error.kind(), CompositionError::Kind::unreadableTrack);
        EXPECT_EQ(error.message(), QString::fromUtf8("\u201Ca.mov\u201D could not be read. The "
                                                     "file may be damaged or in an unsupported "
                                                     "format."));
    }
    // An error that is already a CompositionError keeps its kind and is not wrapped as
    // unreadableTrack.
    loader->failWith(kPathA, [] { throw CompositionError::missingAsset(); });
    EXPECT_THROW(
        try { service.loadSource(sources.value(kClipA)); } catch (const CompositionError& error) {
            // The kind is checked inside and the error thrown on, so that EXPECT_THROW still sees
            // it.
            EXPECT_EQ(error.kind(), CompositionError::Kind::missingAsset);
            throw;
        },
        CompositionError);
    // Turning this into unreadableTrack would tell a user who cancelled that the file is damaged.
    loader->failWith(kPathA, [] { throw Cancelled(); });
    EXPECT_THROW(service.loadSource(sources.value(kClipA)), Cancelled);
}

TEST_F(VideoCompositionServiceTest, ACancelledBuildStopsBeforeTheNextCut) {
    timeline.segments = {cut(kClipA, 0, 1)};
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(build(std::nullopt, stop.get_token()), Cancelled);
    // The token is looked at before the recording is opened, so a cancelled build costs no
    // reading.
    EXPECT_EQ(loader->openings(kPathA), 0);
}

TEST_F(VideoCompositionServiceTest, FramingSetsTheMainLayerAndTheBackdropLayer) {
    timeline.segments = {cut(kClipA, 0, 1, FramingMode::fit),
                         cut(kClipA, 1, 2, std::nullopt)}; // default: fitWithBackground
    const BuiltComposition built = build();
    EXPECT_EQ(built.renderSize, QSizeF(540, 960));
    EXPECT_EQ(built.videoComposition->frameDuration, MediaTime(1, 30));
    const auto& instructions = built.videoComposition->instructions;
    ASSERT_EQ(instructions.size(), 2);
    ASSERT_EQ(instructions[0].layers.size(), 1);
    // The same numbers as fitting a 1920 x 1080 picture into 540 x 960: scale 0.28125 and 328.125
    // free above it.
    const Affine fitted = instructions[0].layers[0].transformAt(MediaTime());
    EXPECT_DOUBLE_EQ(fitted.a, 0.28125);
    EXPECT_DOUBLE_EQ(fitted.ty, 328.125);
    EXPECT_EQ(instructions[0].backgroundColor, QColor(Qt::black));

    // The main picture is the first layer and the backdrop the second. Both show the same cut but
    // draw from separate tracks, because each needs its own transform and opacity.
    ASSERT_EQ(instructions[1].layers.size(), 2);
    const LayerInstruction& main = instructions[1].layers[0];
    const LayerInstruction& backdrop = instructions[1].layers[1];
    EXPECT_EQ(main.trackID, built.composition->tracks[0].trackID);
    EXPECT_EQ(backdrop.trackID, built.composition->tracks[1].trackID);
    // 1.5 s is the middle of the second cut: the backdrop is dimmed to 0.38 while the main picture
    // stays opaque.
    EXPECT_DOUBLE_EQ(backdrop.opacityAt(MediaTime(3, 2)), 0.38);
    EXPECT_DOUBLE_EQ(main.opacityAt(MediaTime(3, 2)), 1);
    EXPECT_NEAR(backdrop.transformAt(MediaTime(1, 1)).a, 960.0 / 1080 * 1.08, 1e-12);
    // The backdrop track holds the picture only where a cut uses it.
    ASSERT_EQ(built.composition->tracks[1].segments.size(), 1);
    EXPECT_EQ(built.composition->tracks[1].segments[0].target.start, MediaTime(1, 1));
}

TEST_F(VideoCompositionServiceTest, WithoutABackdropCutThereIsNoBackdropTrack) {
    // Neither fill nor fit needs a backdrop, so the second video track is left out altogether and
    // not added empty.
    timeline.segments = {cut(kClipA, 0, 1, FramingMode::fill), cut(kClipA, 1, 2)};
    const BuiltComposition built = build();
    EXPECT_EQ(built.composition->tracksOfType(MediaType::video).size(), 1);
}

TEST_F(VideoCompositionServiceTest, DipFadesOnlyCutsLongerThanTheThreshold) {
    // The lengths 0.54 and 0.55 s lie on the two sides of the threshold. Both cuts use the
    // backdrop, so the fades can be checked on two layers.
    timeline.segments = {cut(kClipA, 0, 0.54, std::nullopt), cut(kClipA, 1, 1.55, std::nullopt)};
    // Taken before the transition is switched on: a dip fades inside each cut and must not move or
    // overlap the cuts.
    const auto cutRanges = ranges(build());
    videoTemplate.transition = TransitionStyle::dip;
    const BuiltComposition built = build();
    EXPECT_EQ(ranges(built), cutRanges);

    const auto& instructions = built.videoComposition->instructions;
    for (const LayerInstruction& layer : instructions[0].layers)
        EXPECT_TRUE(layer.ramps.isEmpty());
    const LayerInstruction& main = instructions[1].layers[0];
    const LayerInstruction& backdrop = instructions[1].layers[1];
    const MediaTime start = MediaTime::fromSeconds(0.54);
    const MediaTime fade = MediaTime::fromSeconds(0.18);
    // The second cut runs from 0.54 to 0.54 + 0.55 = 1.09 s, so its closing fade starts at 0.91 s.
    const MediaTime end = MediaTime::fromSeconds(1.09);
    ASSERT_EQ(main.ramps.size(), 2);
    EXPECT_EQ(main.ramps[0], (LayerInstruction::OpacityRamp{{start, fade}, 0, 1}));
    EXPECT_EQ(main.ramps[1], (LayerInstruction::OpacityRamp{{end - fade, fade}, 1, 0}));
    ASSERT_EQ(backdrop.ramps.size(), 2);
    // The backdrop rises only to its resting opacity of 0.38, not to 1, so there is no jump where
    // the ramp ends.
    EXPECT_EQ(backdrop.ramps[0], (LayerInstruction::OpacityRamp{{start, fade}, 0, 0.38}));
    EXPECT_EQ(backdrop.ramps[1], (LayerInstruction::OpacityRamp{{end - fade, fade}, 0.38, 0}));
    // At the first moment the ramp's 0 must govern, or the backdrop would flash at 0.38 before
    // fading in.
    EXPECT_DOUBLE_EQ(backdrop.opacityAt(start), 0);
    EXPECT_NEAR(main.opacityAt(start + MediaTime::fromSeconds(0.09)), 0.5, 1e-9);
}

TEST_F(VideoCompositionServiceTest, ClipSoundShorterThanTheThresholdIsLeftOut) {
    struct Case {
        double audioStart;
        bool inserted;
    };
    // The sound overlaps the cut's last 0.02 s in one case and 0.03 s in the other, which are 12
    // and 18 ticks; only the longer piece is kept.
    for (const Case& c : {Case{9.98, false}, Case{9.97, true}}) {
        LoadedSource movie = FakeMediaSourceLoader::movie(kPathA, 10);
        // The sound runs on to 20 s, past the picture's end, so the inserted piece must also be
        // cut back to 10 s.
        movie.audio->range =
            MediaTimeRange::fromStartToEnd(MediaTime::fromSeconds(c.audioStart), MediaTime(20, 1));
        loader->addMovie(kPathA, movie);
        timeline.segments = {cut(kClipB, 0, 1), cut(kClipA, 0, 10)};
        // Muting clip B leaves clip A as the only possible source of sound. Its one-second cut
        // still moves clip A to a start of 1 s.
        timeline.segments[0].isMuted = true;
        const BuiltComposition built = build();
        const CompositionTrack* clipAudio = audioTrack(built, 0);
        EXPECT_EQ(clipAudio != nullptr, c.inserted) << c.audioStart;
        EXPECT_EQ(built.audioMix != nullptr, c.inserted) << c.audioStart;
        if (clipAudio) {
            // At the same distance from the cut's start as from the picture in the recording.
            ASSERT_EQ(clipAudio->segments.size(), 1);
            // 5982/600 is 9.97 s into the recording, so the sound begins at 10.97 s on the
            // timeline.
            EXPECT_EQ(clipAudio->segments[0].target.start, MediaTime(1, 1) + MediaTime(5982, 600));
            EXPECT_EQ(clipAudio->segments[0].target.duration, MediaTime(18, 600));
        }
    }
}

TEST_F(VideoCompositionServiceTest, SilentCutsAndModesLeaveNoClipSound) {
    // The -1 gives clip B no sound track, while clip A is muted below: two different reasons for
    // silence in one timeline.
    loader->addMovie(kPathB, FakeMediaSourceLoader::movie(kPathB, 3.5, -1));
    timeline.segments = {cut(kClipA, 0, 1), cut(kClipB, 0, 1)};
    timeline.segments[0].isMuted = true;
    EXPECT_TRUE(build().composition->tracksOfType(MediaType::audio).isEmpty());
    EXPECT_EQ(build().audioMix, nullptr);

    timeline.segments[0].isMuted = false;
    for (AudioMode mode : {AudioMode::muted, AudioMode::voiceover}) {
        timeline.audio.mode = mode;
        EXPECT_TRUE(build().composition->tracksOfType(MediaType::audio).isEmpty());
    }
    timeline.audio.mode = AudioMode::voiceoverWithOriginal;
    // This mode keeps clip A's sound even though no voiceover path is given; clip B still adds
    // nothing.
    EXPECT_EQ(build().composition->tracksOfType(MediaType::audio).size(), 1);
}

TEST_F(VideoCompositionServiceTest, TheVoiceoverIsCutOffAtTheEndOfTheVideo) {
    // Three cuts of 10 s make 30 s, so a 40 s voiceover loses its last 10 s and a 10 s one is
    // neither stretched nor repeated.
    timeline.segments = {cut(kClipA, 0, 10), cut(kClipA, 0, 10), cut(kClipA, 0, 10)};
    timeline.audio = {AudioMode::voiceoverWithOriginal, 0.8, 1, 0.25};
    struct Case {
        double voiceoverSeconds, insertedSeconds;
    };
    for (const Case& c : {Case{40, 30}, Case{10, 10}}) {
        // The sound starts 0.1 s into its file. That start must become the source start, while the
        // target still begins at zero.
        const MediaTimeRange range{MediaTime(1, 10), MediaTime::fromSeconds(c.voiceoverSeconds)};
        loader->addAudio(kVoiceoverPath, LoadedAudioTrack{{kVoiceoverPath, 0}, range});
        const BuiltComposition built = build(kVoiceoverPath);
        const CompositionTrack* voiceover = audioTrack(built, 1);
        ASSERT_NE(voiceover, nullptr);
        ASSERT_EQ(voiceover->segments.size(), 1);
        EXPECT_EQ(voiceover->segments[0].target.start, MediaTime());
        EXPECT_DOUBLE_EQ(voiceover->segments[0].target.duration.seconds(), c.insertedSeconds);
        EXPECT_EQ(voiceover->segments[0].sourceStart, MediaTime(1, 10));
        // The clip sound stays ducked for the whole video.
        EXPECT_FLOAT_EQ(*built.audioMix->volumeFor(audioTrack(built, 0)->trackID), 0.2f);
        EXPECT_FLOAT_EQ(*built.audioMix->volumeFor(voiceover->trackID), 1.0f);
        EXPECT_EQ(built.audioMix->inputs.first().trackID, audioTrack(built, 0)->trackID);
    }
}

TEST_F(VideoCompositionServiceTest, VoiceoverFileIsReadOnlyInAVoiceoverModeAndMayHaveNoSound) {
    timeline.segments = {cut(kClipA, 0, 1)};
    loader->addAudio(kVoiceoverPath, LoadedAudioTrack{{kVoiceoverPath, 0}, {{}, MediaTime(5, 1)}});
    // The one audio track here is the clip's own sound; the voiceover path is ignored in this
    // mode.
    EXPECT_EQ(build(kVoiceoverPath).composition->tracksOfType(MediaType::audio).size(), 1);
    EXPECT_EQ(loader->openings(kVoiceoverPath), 0);

    timeline.audio.mode = AudioMode::voiceover;
    // A file without sound is not an error: the build succeeds with no audio track and therefore
    // no mix.
    loader->addAudio(kVoiceoverPath, std::nullopt);
    const BuiltComposition silent = build(kVoiceoverPath);
    EXPECT_TRUE(silent.composition->tracksOfType(MediaType::audio).isEmpty());
    EXPECT_EQ(silent.audioMix, nullptr);

    // An unreadable voiceover file ends the build with the reader's own error.
    loader->failWith(kVoiceoverPath, [] { throw std::runtime_error("not a media file"); });
    // Unlike a clip's load failure, this one is not turned into a CompositionError, so callers
    // have to handle both.
    EXPECT_THROW(build(kVoiceoverPath), std::runtime_error);
}

TEST(AudioMixTest, VolumesAreClampedAndTheClipSoundDuckedUnderAVoiceover) {
    struct Case {
        std::optional<int> clip, voiceover;
        AudioSettings audio;
        std::vector<float> volumes;
    };
    // Ducking comes before clamping: in the last case 2 x 0.8 = 1.6 is limited to 1.0, whereas
    // clamping first would give 0.8. In the first case 1.5 is clamped to 1.0 without ducking, as
    // no voiceover plays.
    const Case cases[] = {
        {1, std::nullopt, {AudioMode::original, 1.5, 1, 0.2}, {1.0f}},
        {std::nullopt, 2, {AudioMode::voiceover, 1, -0.2, 0.2}, {0.0f}},
        {1, 2, {AudioMode::voiceoverWithOriginal, 0.8, 0.9, 0.25}, {0.2f, 0.9f}},
        {1, 2, {AudioMode::voiceoverWithOriginal, 2, 1, 0.8}, {1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        const auto mix = VideoCompositionService::makeAudioMix(c.clip, c.voiceover, c.audio);
        ASSERT_NE(mix, nullptr);
        std::vector<float> volumes;
        for (const AudioMix::Input& input : mix->inputs)
            volumes.push_back(input.volume);
        // Compares the order too: the clip's input comes before the voiceover's.
        EXPECT_EQ(volumes, c.volumes);
    }
    // With neither track there is nothing to set a volume on, so callers get a null mix and not an
    // empty one.
    EXPECT_EQ(VideoCompositionService::makeAudioMix(std::nullopt, std::nullopt, {}), nullptr);
}

} // namespace
} // namespace tavrin
