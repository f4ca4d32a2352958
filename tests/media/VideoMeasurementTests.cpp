/*
 * Runs inspectVideo on small files made on the spot and checks either what it measures or why it
 * refuses. The fixture makes the movies and text files in a folder of its own and turns a thrown
 * VideoImportError into a plain value, so that accepted and refused files fit in one table. The
 * wording of the refusals is checked without a file, and cancellation with a movie that would
 * otherwise pass.
 */
#include "media/VideoImportError.h"
#include "media/VideoMeasurement.h"
#include "media/support/FixtureFolder.h"
#include "model/Cancellation.h"

#include <gtest/gtest.h>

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
    // Gives the kind of the refusal, or nullopt when the file is accepted; the measurement itself
    // is dropped. Only VideoImportError is caught, so another exception type still fails the test.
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

    // GoogleTest builds a new fixture object for each test, so two tests can both write ok.mp4
    // without sharing a folder object.
    fixtures::FixtureFolder folder;
};

TEST_F(VideoMeasurementTest, RefusesWhatIsNotAnEditableMovieInTheCheckOrder) {
    using Kind = VideoImportError::Kind;
    // Lacks a picture and is also shorter than the 0.4 s movie refused as tooShort, so the answer
    // noVideoTrack proves which check runs first.
    MovieFixtureOptions shortAudio = lasting(0.3);
    shortAudio.video = false;
    shortAudio.audio = true;
    // Cover art is a still picture inside a sound file and must not count as a video track.
    MovieFixtureOptions musicWithCover = lasting(1.0);
    musicWithCover.video = false;
    musicWithCover.audio = true;
    musicWithCover.coverArt = true;
    // Made before the table because the playlists below name ok.mp4, which has to be a movie that
    // would open if it were followed.
    const QString movieFile = movie(QStringLiteral("ok.mp4"), lasting(0.5));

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

TEST_F(VideoMeasurementTest, RefusalsNameTheFileInCurlyQuotes) {
    using Kind = VideoImportError::Kind;
    const std::vector<std::pair<Kind, const char*>> sentences{
        {Kind::unsupported,
         "\u201Cclip 1.mov\u201D could not be opened. Try exporting the recording as MP4 or MOV."},
        {Kind::noVideoTrack, "\u201Cclip 1.mov\u201D has no video. Choose a video recording."},
        {Kind::tooShort, "\u201Cclip 1.mov\u201D is too short to edit."},
    };
    // The error is built directly from a kind and a name, so the sentences are tested apart from
    // the checks that choose the kind.
    for (const auto& [kind, sentence] : sentences)
        EXPECT_EQ(VideoImportError(kind, QStringLiteral("clip 1.mov")).message(),
                  QString::fromUtf8(sentence));
}

TEST_F(VideoMeasurementTest, MeasuresTheUprightPictureRateAndSound) {
    // Stored as 192 x 108 and turned a quarter, so the measured size must come out swapped as 108
    // x 192.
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

    // 30000/1001 is about 29.97 and has no exact binary form, so this rate shows the rounding to
    // float that 30.0 would hide.
    MovieFixtureOptions ntsc = lasting(0.6);
    ntsc.frameRate = 30000;
    ntsc.frameRateDenominator = 1001;
    const VideoMeasurement silent = inspectVideo(movie(QStringLiteral("ntsc.mp4"), ntsc));
    // The nominal rate passes through single precision, as the platform reports it.
    EXPECT_EQ(silent.frameRate, static_cast<double>(static_cast<float>(30000.0 / 1001)));
    EXPECT_FALSE(silent.hasAudio);
}

TEST_F(VideoMeasurementTest, StopsWhenCancelled) {
    std::stop_source stop;
    // The stop is requested before the call, and a 0.5 s movie is accepted elsewhere in these
    // tests, so Cancelled can only come from the token.
    stop.request_stop();
    EXPECT_THROW(inspectVideo(movie(QStringLiteral("ok.mp4"), lasting(0.5)), stop.get_token()),
                 Cancelled);
}

} // namespace
} // namespace tavrin
