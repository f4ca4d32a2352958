/*
 * Runs ProbingSourceLoader on freshly written files, first directly and then through a
 * VideoCompositionService that builds a whole composition. The direct calls show what is measured
 * for picture and sound and how a missing stream is reported. The composed cases show what becomes
 * of those measurements: a rotation ends up in the layer's transform, a voiceover is cut to the
 * picture, and an unreadable file turns into a composition error.
 */
#include "media/composition/CompositionError.h"
#include "media/composition/VideoCompositionService.h"
#include "media/ffmpeg/MediaError.h"
#include "media/import/ProbingSourceLoader.h"
#include "media/support/MovieFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace tavrin {
namespace {

using fixtures::MovieFixtureOptions;
using fixtures::writeMovieFixture;

// One video frame at 30 fps, the most a stream's stated length may differ by.
constexpr double kFrameSeconds = 1.0 / 30;

class ProbingSourceLoaderTest : public ::testing::Test {
protected:
    QString write(const QString& name, const MovieFixtureOptions& options) const {
        const QString path = dir.filePath(name);
        writeMovieFixture(path, options);
        return path;
    }

    // A sound-only WAV file, as a voiceover is stored.
    QString oneSecondVoice() const {
        MovieFixtureOptions sound;
        sound.video = false;
        sound.audio = true;
        sound.duration = 1;
        return write(QStringLiteral("voice.wav"), sound);
    }

    // The service gets a loader of its own, separate from the fixture's loader that the tests call
    // directly.
    VideoCompositionService service() const {
        return VideoCompositionService(std::make_shared<ProbingSourceLoader>());
    }

    // Deletes the directory and the files written into it when the fixture is destroyed, so paths
    // are good for one test.
    QTemporaryDir dir;
    ProbingSourceLoader loader;
};

TEST_F(ProbingSourceLoaderTest, MeasuresTheStreamsOfARotatedMovieWithSound) {
    MovieFixtureOptions options;
    options.clockwiseRotation = 90;
    options.audio = true;
    const QString path = write(QStringLiteral("portrait.mp4"), options);
    const LoadedSource loaded = loader.loadMovie(path, {});
    EXPECT_EQ(loaded.videoTrack.filePath, path);
    // The natural size is the stored one, not yet turned. The quarter turn sits in
    // preferredTransform, which also has to shift the picture back so that its corner lies at 0,
    // 0.
    EXPECT_EQ(loaded.naturalSize, QSizeF(160, 90));
    EXPECT_EQ(loaded.preferredTransform.mapRect(QRectF(0, 0, 160, 90)), QRectF(0, 0, 90, 160));
    EXPECT_NEAR(loaded.videoRange.start.seconds(), 0, kFrameSeconds);
    EXPECT_NEAR(loaded.videoRange.duration.seconds(), 0.5, kFrameSeconds);
    ASSERT_TRUE(loaded.audio.has_value());
    // Both tracks come from the same file, so the stream index is what tells them apart.
    EXPECT_NE(loaded.audio->track.streamIndex, loaded.videoTrack.streamIndex);
    EXPECT_NEAR(loaded.audio->range.end().seconds(), 0.5, kFrameSeconds);
}

TEST_F(ProbingSourceLoaderTest, AQuarterTurnedRecordingIsComposedUpright) {
    // Turned a quarter clockwise, the stored top-left corner shows at the top right.
    MovieFixtureOptions options;
    options.clockwiseRotation = 90;
    const QString path = write(QStringLiteral("portrait.mov"), options);
    VideoAsset asset;
    asset.id = QUuid::createUuid();
    VideoSegment cut;
    cut.assetID = asset.id;
    cut.end = 0.5;
    cut.framing = FramingMode::fill;
    EditingTimeline timeline;
    timeline.segments = {cut};
    // The 90 x 160 output is exactly the upright size of the recording, so filling it needs no
    // scaling or cropping and the layer's transform is the bare quarter turn.
    const BuiltComposition built = service().buildComposition(
        timeline, {{asset.id, {asset, path}}}, std::nullopt, VideoTemplate::cleanReview(), 90, 160);
    const Affine transform =
        built.videoComposition->instructions[0].layers[0].transformAt(MediaTime());
    // The turn maps x, y to 90 - y, x. The stored corner 0, 0 goes to 90, 0 and the opposite
    // corner 160, 90 goes to 0, 160.
    EXPECT_EQ(transform.map({0, 0}), QPointF(90, 0));
    EXPECT_EQ(transform.mapRect(QRectF(0, 0, 160, 90)), QRectF(0, 0, 90, 160));
    EXPECT_TRUE(built.composition->tracksOfType(MediaType::audio).isEmpty());
}

TEST_F(ProbingSourceLoaderTest, SoundOnlyAndSilentFiles) {
    const QString wav = oneSecondVoice();
    // The two kinds of stream are treated differently: a file without a picture is an error for
    // loadMovie, while a file without sound is an ordinary result, an empty optional.
    EXPECT_THROW(loader.loadMovie(wav, {}), MediaError);
    const std::optional<LoadedAudioTrack> voice = loader.loadAudio(wav, {});
    ASSERT_TRUE(voice.has_value());
    EXPECT_NEAR(voice->range.duration.seconds(), 1, 0.001);

    const QString silent = write(QStringLiteral("silent.mp4"), MovieFixtureOptions());
    EXPECT_FALSE(loader.loadAudio(silent, {}).has_value());
    EXPECT_FALSE(loader.loadMovie(silent, {}).audio.has_value());
}

TEST_F(ProbingSourceLoaderTest, TheVoiceoverFileIsCutToTheVideo) {
    const QString wav = oneSecondVoice();
    const QString movie = write(QStringLiteral("clip.mp4"), MovieFixtureOptions());
    VideoAsset asset;
    asset.id = QUuid::createUuid();
    VideoSegment cut;
    cut.assetID = asset.id;
    cut.end = 0.5;
    EditingTimeline timeline;
    timeline.segments = {cut};
    timeline.audio.mode = AudioMode::voiceover;
    const BuiltComposition built = service().buildComposition(
        timeline, {{asset.id, {asset, movie}}}, wav, VideoTemplate::cleanReview(), 540, 960);
    const auto audio = built.composition->tracksOfType(MediaType::audio);
    ASSERT_EQ(audio.size(), 1);
    // Compared exactly: the 1 s voice must end where the composition ends, whatever length was
    // measured for the picture. That length itself may be a frame off 0.5 s.
    EXPECT_EQ(audio[0]->segments[0].target.duration.seconds(), built.duration);
    EXPECT_NEAR(built.duration, 0.5, kFrameSeconds);
}

TEST_F(ProbingSourceLoaderTest, AFileThatIsNoMovieIsAnUnreadableTrackByItsOriginalName) {
    const QString path = dir.filePath(QStringLiteral("notes.mov"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a movie\n");
    file.close();
    VideoAsset asset;
    asset.originalFilename = QStringLiteral("Holiday clip.mov");
    try {
        // The name on disk is notes.mov, so the check on the filename below tells whether the
        // error carries the asset's own name or the path's.
        service().loadSource({asset, path});
        FAIL() << "expected unreadableTrack";
    } catch (const CompositionError& error) {
        EXPECT_EQ(error.kind(), CompositionError::Kind::unreadableTrack);
        EXPECT_EQ(error.filename(), asset.originalFilename);
    }
    // Asked directly, the loader throws its own MediaError, whereas the service above reports a
    // CompositionError.
    EXPECT_THROW(loader.loadAudio(path, {}), MediaError);
}

} // namespace
} // namespace tavrin
