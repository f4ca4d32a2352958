/*
 * Mixes short timelines of generated tone movies and judges the result mostly by its level, since
 * the tone has been through an encoder and its samples are not known exactly. Each test writes its
 * movies to a folder, composes cuts into the input of an AudioMixer and pulls the mix out in
 * blocks, split into left and right. The mixer keeps a position that reading moves forward and
 * seek() sets, so the order of reads matters.
 */
#include "media/render/AudioMixer.h"
#include "media/support/CutComposition.h"
#include "media/support/FixtureFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavrin {
namespace {

using fixtures::FixtureCut;
using fixtures::FixtureTimeline;

// Peak of the default tone and also the zero point of decibels(); the two have to change together.
constexpr double kToneAmplitude = 0.25;

struct Channels {
    std::vector<float> left;
    std::vector<float> right;
};

// Reads the mix from where it stands in blocks of an awkward size, to cross every
// boundary the sources and segments have.
Channels readAll(AudioMixer& mixer, std::int64_t frames) {
    // The result is shorter than asked when the mix ends first, so callers check its size. 2205
    // frames are asked for as 1000, 1000 and 205.
    Channels result;
    std::vector<float> block(2 * 1000);
    while (frames > 0) {
        const int got =
            mixer.read(block.data(), static_cast<int>(std::min<std::int64_t>(1000, frames)));
        if (got == 0)
            break;
        for (int i = 0; i < got; ++i) {
            result.left.push_back(block[2 * i]);
            result.right.push_back(block[2 * i + 1]);
        }
        frames -= got;
    }
    return result;
}

// Takes the half-open range from..to, which must not be empty or the division is by zero.
double rms(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
}

// Level against the fixture's tone, in decibels.
double decibels(double level) {
    // A sine's RMS is its peak over the square root of 2, here about 0.177. Half of that gives 20
    // * log10(0.5) = -6.02. Silence would give minus infinity, so silent stretches are tested on
    // rms() itself.
    return 20 * std::log10(level / (kToneAmplitude / std::sqrt(2.0)));
}

class AudioMixerTest : public ::testing::Test {
protected:
    QString monoTone(const QString& name, double seconds, double amplitude = kToneAmplitude) {
        fixtures::MovieFixtureOptions options;
        options.duration = seconds;
        options.audio = true;
        options.channels = 1;
        options.toneAmplitude = amplitude;
        return folder.movie(name, options);
    }

    // Belongs to the fixture, so it outlives the mixers that the test bodies create over its
    // movies.
    fixtures::FixtureFolder folder;
};

TEST_F(AudioMixerTest, MonoSourceAtHalfVolumeIsSixDecibelsDownInBothChannels) {
    FixtureTimeline timeline;
    timeline.cuts = {{monoTone(QStringLiteral("tone.mp4"), 1), 0, 1, FramingMode::fit}};
    timeline.audio.originalVolume = 0.5;
    AudioMixer mixer(fixtures::composeCuts(timeline));
    ASSERT_TRUE(mixer.hasSound());
    EXPECT_EQ(mixer.totalFrames(), 44100);
    const Channels sound = readAll(mixer, 44100);
    ASSERT_EQ(sound.left.size(), 44100u);
    // Away from the edges, where the encoder's priming and padding fade the tone.
    EXPECT_NEAR(decibels(rms(sound.left, 4410, 39690)), -6.02, 0.25);
    // The source has one channel, so the right side is measured too, to show that the tone reaches
    // both at the same level.
    EXPECT_NEAR(decibels(rms(sound.right, 4410, 39690)), -6.02, 0.25);
    EXPECT_EQ(mixer.read(std::vector<float>(2).data(), 1), 0);
}

TEST_F(AudioMixerTest, SilentWhereNoTrackSoundsAndSeeksAnywhere) {
    const QString tone = monoTone(QStringLiteral("tone.mp4"), 1);
    FixtureTimeline timeline;
    FixtureCut muted{tone, 0, 0.5, FramingMode::fit};
    muted.muted = true;
    timeline.cuts = {muted, {tone, 0, 0.5, FramingMode::fit}};
    AudioMixer mixer(fixtures::composeCuts(timeline));
    const Channels sound = readAll(mixer, mixer.totalFrames());
    ASSERT_EQ(sound.left.size(), 44100u);
    // Exactly zero, not merely quiet: the muted cut adds nothing to the mix.
    EXPECT_EQ(rms(sound.left, 0, 22050), 0.0);
    // Starts at 0.6 s, a tenth of a second after the cut at frame 22050, to leave out the fade at
    // the start of the tone. No such margin is needed at the end, as the cut stops halfway through
    // its source.
    EXPECT_NEAR(decibels(rms(sound.left, 26460, 44100)), 0, 0.25);

    // Sound read again after a seek matches what was read in order.
    mixer.seek(0.75);
    const Channels again = readAll(mixer, 2205);
    ASSERT_EQ(again.left.size(), 2205u);
    // 0.75 s is frame 33075 of the first pass. The tolerance allows for decoding that starts at
    // another point and need not give identical samples.
    for (std::size_t i = 0; i < again.left.size(); i += 97)
        EXPECT_NEAR(again.left[i], sound.left[33075 + i], 0.02) << i;
}

TEST_F(AudioMixerTest, ClampsTheSumOfLoudTracks) {
    const QString loud = monoTone(QStringLiteral("loud.mp4"), 1, 0.9);
    fixtures::MovieFixtureOptions voice;
    voice.video = false;
    voice.duration = 1;
    voice.toneAmplitude = 0.9;
    FixtureTimeline timeline;
    timeline.cuts = {{loud, 0, 1, FramingMode::fit}};
    timeline.voiceover = folder.movie(QStringLiteral("voice.wav"), voice);
    timeline.audio.mode = AudioMode::voiceoverWithOriginal;
    // Keeps the original at full level under the voice, so two peaks of 0.9 can add up to 1.8,
    // well beyond the limit.
    timeline.audio.duckedOriginalVolume = 1;
    AudioMixer mixer(fixtures::composeCuts(timeline));
    const Channels sound = readAll(mixer, mixer.totalFrames());
    const auto [low, high] = std::minmax_element(sound.left.cbegin(), sound.left.cend());
    // Equality shows that the limit is reached as well as kept; a mix scaled down to fit would
    // miss it.
    EXPECT_EQ(*high, 1.0f);
    EXPECT_EQ(*low, -1.0f);
}

TEST_F(AudioMixerTest, NoSoundWithoutAudioTracks) {
    fixtures::MovieFixtureOptions silent;
    AudioMixer mixer(fixtures::composeCuts(
        {{folder.movie(QStringLiteral("silent.mp4"), silent), 0, 0.5, FramingMode::fit}}));
    EXPECT_FALSE(mixer.hasSound());
    std::vector<float> block(200);
    // A timeline without sound still delivers every frame asked for, as zeros. A return of 0
    // therefore marks the end of the mix and not silence.
    EXPECT_EQ(mixer.read(block.data(), 100), 100);
    EXPECT_TRUE(std::all_of(block.cbegin(), block.cend(), [](float s) { return s == 0; }));
}

} // namespace
} // namespace tavrin
