#include "media/ffmpeg/MediaError.h"
#include "media/playback/AudioFilePlayer.h"
#include "media/playback/AudioFileSoundSource.h"
#include "media/playback/NullAudioOutput.h"
#include "media/support/FakeAudioOutput.h"
#include "media/support/FixtureFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tavrin {
namespace {

using fixtures::FixtureFolder;
using fixtures::MovieFixtureOptions;

MovieFixtureOptions toneFile(double duration = 0.5) {
    MovieFixtureOptions options;
    options.video = false;
    options.audio = true;
    options.duration = duration;
    return options;
}

// Root mean square of the left channel over [from, to) seconds of the samples.
double level(const std::vector<float>& samples, double from, double to) {
    const auto first = std::size_t(from * SoundSource::kSampleRate);
    const auto last = std::size_t(to * SoundSource::kSampleRate);
    double sum = 0;
    for (std::size_t frame = first; frame < last; ++frame)
        sum += double(samples[frame * 2]) * samples[frame * 2];
    return std::sqrt(sum / double(last - first));
}

TEST(AudioFilePlayerTests, DecodesASoundFileAsStereoAtUnityGain) {
    FixtureFolder folder;
    for (const QString& name : {QStringLiteral("voice.wav"), QStringLiteral("voice.m4a")}) {
        AudioFileSoundSource source(folder.movie(name, toneFile()));
        const std::vector<float> first = source.samples(0, SoundSource::kSampleRate / 4);
        ASSERT_EQ(first.size(), std::size_t(SoundSource::kSampleRate / 4 * 2))
            << name.toStdString();
        // The mono tone (peak 0.25) reaches both channels at its own level, not 3 dB down;
        // measured away from the onset, where a lossy encode rings.
        EXPECT_NEAR(level(first, 0.05, 0.2), 0.25 / std::sqrt(2.0), 0.02) << name.toStdString();
        for (std::size_t i = 0; i < first.size(); i += 2)
            ASSERT_FLOAT_EQ(first[i], first[i + 1]) << name.toStdString();

        // On to the end: about the file's length in all, then nothing.
        const std::vector<float> rest = source.samples(0.25, SoundSource::kSampleRate);
        EXPECT_NEAR(double(rest.size()) / 2 / SoundSource::kSampleRate, 0.25, 0.03)
            << name.toStdString();
        EXPECT_TRUE(source.samples(0.6, 100).empty()) << name.toStdString();

        // Reading an earlier stretch again gives the same sound.
        const std::vector<float> again = source.samples(0.1, 64);
        const auto offset = std::size_t(0.1 * SoundSource::kSampleRate) * 2;
        ASSERT_EQ(again.size(), 128u);
        for (std::size_t i = 0; i < again.size(); ++i)
            ASSERT_FLOAT_EQ(again[i], first[offset + i]) << name.toStdString();
    }
}

TEST(AudioFilePlayerTests, RefusesFilesWithoutPlayableSound) {
    FixtureFolder folder;
    const QString paths[] = {
        folder.file(QStringLiteral("notes.mp3"), "these are not sounds"),
        folder.movie(QStringLiteral("silent.mp4")),
        folder.path(QStringLiteral("missing.wav")),
    };
    for (const QString& path : paths) {
        try {
            AudioFilePlayer player(path, std::make_unique<NullAudioOutput>());
            ADD_FAILURE() << path.toStdString() << " opened";
        } catch (const MediaError& error) {
            EXPECT_EQ(error.kind(), MediaError::Kind::cannotOpen) << path.toStdString();
        }
    }
}

TEST(AudioFilePlayerTests, PlaysFromTheStartEachTime) {
    FixtureFolder folder;
    const QString path = folder.movie(QStringLiteral("voice.wav"), toneFile());
    auto device = std::make_shared<fixtures::FakeAudioOutput::State>();
    {
        AudioFilePlayer player(path, std::make_unique<fixtures::FakeAudioOutput>(device));
        player.play();
        player.play();
        EXPECT_EQ(device->starts, (QList<double>{0, 0}));
        player.stop();
        EXPECT_FALSE(device->playing);
        player.play();
    }
    EXPECT_FALSE(device->playing); // going away silences it

    // Without a sound device nothing plays and nothing fails.
    AudioFilePlayer silent(path, std::make_unique<NullAudioOutput>());
    silent.play();
    silent.stop();
}

} // namespace
} // namespace tavrin
