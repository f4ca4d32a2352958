#include "media/ffmpeg/MediaError.h"
#include "media/import/AudioExtraction.h"
#include "media/import/AudioFileDuration.h"
#include "media/support/MovieFixture.h"
#include "media/support/ReferenceAudio.h"
#include "model/Cancellation.h"
#include "model/support/ThrownErrorKind.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace tavrin {
namespace {

using testing::ReferenceAudio;
using testing::thrownErrorKind;

constexpr double kToneAmplitude = 0.25;
const double kToneRMS = kToneAmplitude / std::sqrt(2.0);

class AudioExtractionTest : public ::testing::Test {
protected:
    QString clip(const QString& name, fixtures::MovieFixtureOptions options) {
        const QString path = folder.filePath(name);
        fixtures::writeMovieFixture(path, options);
        return path;
    }

    static fixtures::MovieFixtureOptions withSound(double amplitude) {
        fixtures::MovieFixtureOptions options;
        options.audio = true;
        options.toneAmplitude = amplitude;
        return options;
    }

    QTemporaryDir folder;
    QString output = folder.filePath(QStringLiteral("audio.m4a"));
};

struct SoundCase {
    const char* name;
    const char* file;
    fixtures::MovieFixtureOptions options;
    int sampleRate;
    int channels;
    double rms;
};

TEST_F(AudioExtractionTest, WritesTheSoundAsAnM4AFile) {
    fixtures::MovieFixtureOptions pcmStereo = withSound(kToneAmplitude);
    pcmStereo.video = false;
    pcmStereo.channels = 2;
    pcmStereo.sampleRate = 22050;
    fixtures::MovieFixtureOptions longerPCM = withSound(kToneAmplitude);
    longerPCM.video = false;
    longerPCM.duration = 0.9;
    const QList<SoundCase> cases{
        {"AAC tone, copied", "tone.mp4", withSound(kToneAmplitude), 44100, 1, kToneRMS},
        {"silent AAC track", "silent.mov", withSound(0), 44100, 1, 0},
        {"PCM stereo, encoded", "stereo.wav", pcmStereo, 22050, 2, kToneRMS},
        {"PCM mono, encoded", "mono.wav", longerPCM, 44100, 1, kToneRMS},
    };
    for (const SoundCase& sound : cases) {
        SCOPED_TRACE(sound.name);
        const QString video = clip(QString::fromUtf8(sound.file), sound.options);
        extractAudio(video, output, {});

        const std::optional<ReferenceAudio> audio = ReferenceAudio::read(output);
        ASSERT_TRUE(audio) << "ffprobe could not read the output";
        EXPECT_EQ(audio->codec, QStringLiteral("aac"));
        EXPECT_EQ(audio->majorBrand, QStringLiteral("M4A "));
        EXPECT_EQ(audio->sampleRate, sound.sampleRate);
        EXPECT_EQ(audio->channels, sound.channels);
        EXPECT_NEAR(audio->duration, sound.options.duration, 0.05);
        EXPECT_NEAR(audio->rms, sound.rms, 0.02);
        EXPECT_NEAR(audioFileDuration(output), sound.options.duration, 0.05);
    }
}

TEST_F(AudioExtractionTest, AClipWithoutSoundOrNotAMovieHasNoAudio) {
    const QString silentMovie = clip(QStringLiteral("video-only.mp4"), {});
    const QString text = folder.filePath(QStringLiteral("notes.mp4"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a movie\n");
    file.close();

    for (const QString& video : {silentMovie, text, folder.filePath(QStringLiteral("gone.mp4"))}) {
        SCOPED_TRACE(video.toStdString());
        EXPECT_EQ(thrownErrorKind<MediaError>([&] { extractAudio(video, output, {}); }),
                  MediaError::Kind::noAudio);
    }
}

TEST_F(AudioExtractionTest, AnOutputThatCannotBeWrittenFails) {
    const QString video = clip(QStringLiteral("tone.mp4"), withSound(kToneAmplitude));
    // A path whose parent is a file: cannot be written even as root.
    const QString blocker = folder.filePath(QStringLiteral("file"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(thrownErrorKind<MediaError>(
                  [&] { extractAudio(video, blocker + QStringLiteral("/audio.m4a"), {}); }),
              MediaError::Kind::writeFailed);
}

TEST_F(AudioExtractionTest, CancellationIsPassedOnAndReplacesNothingWithAFile) {
    for (const char* name : {"tone.mp4", "tone.wav"}) {
        SCOPED_TRACE(name);
        fixtures::MovieFixtureOptions options = withSound(kToneAmplitude);
        options.video = QString::fromUtf8(name).endsWith(QStringLiteral(".mp4"));
        const QString video = clip(QString::fromUtf8(name), options);
        QFile old(output);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old audio");
        old.close();

        std::stop_source stop;
        stop.request_stop();
        EXPECT_THROW(extractAudio(video, output, stop.get_token()), Cancelled);
        EXPECT_EQ(audioFileDuration(output), 0) << "no complete audio file was left";
    }
}

TEST(AudioFileDurationTest, IsZeroForAnythingUnreadable) {
    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("voiceover.mp3"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(300, 'x'));
    file.close();
    EXPECT_EQ(audioFileDuration(text), 0);
    EXPECT_EQ(audioFileDuration(folder.filePath(QStringLiteral("missing.wav"))), 0);
    EXPECT_EQ(audioFileDuration(folder.path()), 0);
}

} // namespace
} // namespace tavrin
