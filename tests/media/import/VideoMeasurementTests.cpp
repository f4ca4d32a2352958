/*
 * Checks which files inspectVideo accepts, how it refuses the others and what it measures. The
 * tests write small files into the fixture's folder; refusals are compared by the kind of
 * VideoImportError, measurements by their fields. Where other parts have to agree with the
 * inspection, the same path also goes through loadSource, ProbingSourceLoader or a composition of
 * cuts. Cancellation leaves inspectVideo as an exception of its own, not as a refusal.
 */
#include "media/ffmpeg/MediaError.h"
#include "media/import/MediaSource.h"
#include "media/import/ProbingSourceLoader.h"
#include "media/import/VideoImportError.h"
#include "media/import/VideoMeasurement.h"
#include "media/support/CutComposition.h"
#include "media/support/FixtureFolder.h"
#include "media/support/MovieBoxes.h"
#include "model/Cancellation.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavrin {
namespace {

using fixtures::MovieFixtureOptions;

class VideoMeasurementTest : public ::testing::Test {
protected:
    QString movie(const QString& name, const MovieFixtureOptions& options) {
        return folder.movie(name, options);
    }
    QString textFile(const QString& name, const QByteArray& content) {
        return folder.file(name, content);
    }
    // Turns the result of an inspection into a value: the kind of refusal, or nothing for an
    // accepted file. An exception of another type is not caught here and fails the test.
    static std::optional<VideoImportError::Kind> refusal(const QString& path) {
        try {
            inspectVideo(path);
        } catch (const VideoImportError& error) {
            return error.kind();
        }
        return std::nullopt;
    }
    static MovieFixtureOptions lasting(double seconds) {
        MovieFixtureOptions options;
        options.duration = seconds;
        return options;
    }

    fixtures::FixtureFolder folder;
};

TEST_F(VideoMeasurementTest, RefusesWhatIsNotAnEditableMovieInTheCheckOrder) {
    using Kind = VideoImportError::Kind;
    // Fails two checks at once, being without video and, at 0.3 s, too short. The kind reported
    // shows which check comes first.
    MovieFixtureOptions shortAudio = lasting(0.3);
    shortAudio.video = false;
    shortAudio.audio = true;
    // Long enough at 1.0 s, so only the lack of video can refuse it: cover art must not count as a
    // video track.
    MovieFixtureOptions musicWithCover = lasting(1.0);
    musicWithCover.video = false;
    musicWithCover.audio = true;
    musicWithCover.coverArt = true;
    // The playlists below name this file as ok.mp4. It has to exist under that name, or their
    // refusal would not show that they were not followed.
    const QString movieFile = movie(QStringLiteral("ok.mp4"), lasting(0.5));

    // An empty `refusal` stands for a movie that is accepted.
    struct Case {
        QString path;
        std::optional<Kind> refusal;
    };
    const std::vector<Case> cases{
        {movieFile, std::nullopt},
        // A colon is part of the name, not a protocol.
        {movie(QStringLiteral("take:1.mp4"), lasting(0.5)), std::nullopt},
        {movie(QStringLiteral("short.mp4"), lasting(0.4)), Kind::tooShort},
        // The track check comes before the length check.
        {movie(QStringLiteral("voice.m4a"), shortAudio), Kind::noVideoTrack},
        {movie(QStringLiteral("voice.wav"), shortAudio), Kind::noVideoTrack},
        {movie(QStringLiteral("song.m4a"), musicWithCover), Kind::noVideoTrack},
        {textFile(QStringLiteral("notes.txt"), "Shot list:\n1. unboxing\n"), Kind::unsupported},
        // A playlist naming a real movie must not be followed.
        {textFile(QStringLiteral("list.m3u8"), "#EXTM3U\n#EXTINF:1,\nok.mp4\n"), Kind::unsupported},
        {textFile(QStringLiteral("list.mp4"), "#EXTM3U\n#EXTINF:1,\nok.mp4\n"), Kind::unsupported},
        {textFile(QStringLiteral("empty.mov"), ""), Kind::unsupported},
        {folder.path(QStringLiteral("absent.mov")), Kind::unsupported},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusal(c.path), c.refusal) << c.path.toStdString();
}

// Pins the exact wording. The errors are built by hand, so no file is needed.
TEST_F(VideoMeasurementTest, RefusalsNameTheFileInCurlyQuotes) {
    using Kind = VideoImportError::Kind;
    const std::vector<std::pair<Kind, const char*>> sentences{
        {Kind::unsupported,
         "\u201Cclip 1.mov\u201D could not be opened. Try exporting the recording as MP4 or MOV."},
        {Kind::noVideoTrack, "\u201Cclip 1.mov\u201D has no video. Choose a video recording."},
        {Kind::tooShort, "\u201Cclip 1.mov\u201D is too short to edit."},
    };
    for (const auto& [kind, sentence] : sentences)
        EXPECT_EQ(VideoImportError(kind, QStringLiteral("clip 1.mov")).message(),
                  QString::fromUtf8(sentence));
}

// The width and height are those seen after the turn: 192 by 108, turned by 90 degrees, is
// measured as 108 by 192.
TEST_F(VideoMeasurementTest, MeasuresTheUprightPictureRateAndSound) {
    MovieFixtureOptions portrait = lasting(0.5);
    portrait.width = 192;
    portrait.height = 108;
    portrait.clockwiseRotation = 90;
    portrait.audio = true;
    const VideoMeasurement turned = inspectVideo(movie(QStringLiteral("portrait.mov"), portrait));
    EXPECT_DOUBLE_EQ(turned.duration, 0.5);
    EXPECT_EQ(turned.width, 108);
    EXPECT_EQ(turned.height, 192);
    EXPECT_DOUBLE_EQ(turned.frameRate, 30.0);
    EXPECT_TRUE(turned.hasAudio);

    // 30000/1001 is about 29.97 and has no exact binary form. The strict comparison below
    // therefore holds only for a rate rounded to float in the same way.
    MovieFixtureOptions ntsc = lasting(0.6);
    ntsc.frameRate = 30000;
    ntsc.frameRateDenominator = 1001;
    const VideoMeasurement silent = inspectVideo(movie(QStringLiteral("ntsc.mp4"), ntsc));
    // The nominal rate passes through single precision, as the platform reports it.
    EXPECT_EQ(silent.frameRate, static_cast<double>(static_cast<float>(30000.0 / 1001)));
    EXPECT_FALSE(silent.hasAudio);
}

// The length comes from the pictures although the file runs on until its sound ends: 0.6 s of
// pictures under 1.2 s of sound is measured as 0.6 s.
TEST_F(VideoMeasurementTest, AClipLastsAsLongAsItsPicturesWhileItsSoundRunsOn) {
    struct Case {
        QString name;
        double pictures;
        double sound;
    };
    const std::vector<Case> cases{{QStringLiteral("talking.mp4"), 0.6, 1.2},
                                  {QStringLiteral("talking.mov"), 0.9, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        MovieFixtureOptions options = lasting(c.pictures);
        options.audio = true;
        options.audioDuration = c.sound;
        const QString path = movie(c.name, options);
        // Makes sure that the whole file really lasts as long as its sound; otherwise the
        // comparison below would prove nothing.
        ASSERT_GE(loadSource(path).duration, c.sound);

        const VideoMeasurement measured = inspectVideo(path);
        EXPECT_NEAR(measured.duration, c.pictures, 1e-6);
        // A full-length cut gives a timeline exactly as long as the pictures.
        EXPECT_NEAR(fixtures::composeCuts({{path, 0, measured.duration}}).duration, c.pictures,
                    1e-3);
    }

    // Sound alone does not make a clip long enough to edit.
    MovieFixtureOptions shortPictures = lasting(0.4);
    shortPictures.audio = true;
    // At 1.0 s the sound alone would pass the limit, but the 0.4 s of pictures decide.
    shortPictures.audioDuration = 1.0;
    EXPECT_EQ(refusal(movie(QStringLiteral("glimpse.mp4"), shortPictures)),
              VideoImportError::Kind::tooShort);
}

// Each case patches a movie that is good as written, so a refusal comes from the matrix and stored
// size alone.
TEST_F(VideoMeasurementTest, RefusesAHeaderWhosePictureHasNoShowableSize) {
    // Display matrices as the track header stores them: a b u / c d v / x y w.
    constexpr std::uint32_t kOne = 0x10000;
    // The last column has 30 fractional bits, so this is 1.0 there. The other entries have 16,
    // where 0x10000 is 1.0.
    constexpr std::uint32_t kW = 0x40000000;
    // Just under 32768 with 16 fractional bits. With a and c both this large, the corner at 65535,
    // 65535 lands at about x = 65535 * 32768 * 2, or 4.29 billion, twice what a signed 32-bit
    // width can hold.
    constexpr std::uint32_t kHuge = 0x7FFFFFFF;
    struct Case {
        const char* name;
        std::array<std::uint32_t, 9> matrix;
        // Left empty, the size in the file stays as the fixture wrote it.
        std::optional<QSize> storedSize;
        std::optional<QSize> measured; // nothing: refused as unsupported
    };
    // In the quarter turn 0xFFFF0000 is -1.0, so x becomes 90 - y and y becomes x. The shift by 90
    // brings the turned picture back from negative x, and 160 by 90 fills 90 by 160.
    const std::vector<Case> cases{
        // Shears the widest stored picture far past any integer width.
        {"overflowing", {kHuge, 0, 0, kHuge, kOne, 0, 0, 0, kW}, QSize(0xFFFF, 0xFFFF), {}},
        {"all zero", {0, 0, 0, 0, 0, 0, 0, 0, 0}, std::nullopt, {}},
        // The same patching with a plain quarter turn still gives a good movie.
        {"quarter turn",
         {0, kOne, 0, 0xFFFF0000, 0, 0, 90 * kOne, 0, kW},
         QSize(160, 90),
         QSize(90, 160)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = movie(QString::fromLatin1(c.name) + ".mp4", lasting(0.5));
        fixtures::setTrackMatrix(path, c.matrix);
        if (c.storedSize)
            fixtures::setSampleEntrySize(path, static_cast<std::uint16_t>(c.storedSize->width()),
                                         static_cast<std::uint16_t>(c.storedSize->height()));
        if (!c.measured) {
            EXPECT_EQ(refusal(path), VideoImportError::Kind::unsupported);
            // The loader has to refuse the same file, but does so with a MediaError instead of a
            // VideoImportError.
            EXPECT_THROW(ProbingSourceLoader().loadMovie(path, {}), MediaError);
            continue;
        }
        const VideoMeasurement measured = inspectVideo(path);
        EXPECT_EQ(QSize(measured.width, measured.height), *c.measured);
    }
}

// The movie is a good one, so only the stop request can end the inspection.
TEST_F(VideoMeasurementTest, StopsWhenCancelled) {
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(inspectVideo(movie(QStringLiteral("ok.mp4"), lasting(0.5)), stop.get_token()),
                 Cancelled);
}

} // namespace
} // namespace tavrin
