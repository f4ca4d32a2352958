/*
 * Synthesises tone bursts over hiss and an optional background, writes them as a WAV file, and
 * checks where `splitSpeech` cuts that file. The bursts stand for speech and the gaps between them
 * for pauses, so the right cuts are known from the numbers that made the sound. Each test calls
 * `writeBursts`, passes the file on with a path prefix for the excerpts, and compares the starts
 * and ends that come back. Some tests also look at the files written, at a sound with no pause to
 * find, at silence and at cancelling.
 */
#include "media/speech/MonoSamples.h"
#include "media/speech/MonoWaveFile.h"
#include "media/speech/SpeechExcerpts.h"
#include "media/support/BackgroundSound.h"
#include "media/support/FixtureFolder.h"
#include "model/Cancellation.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace tavrin {
namespace {

constexpr int kRate = 44100;
// Leaves half a second of quiet after the last burst of the first two tests, which ends at 4.0 s.
constexpr double kDuration = 4.5;
// In seconds, and well below the shortest gap used here, 0.15 s, so a cut in the wrong pause
// cannot pass.
constexpr double kTolerance = 0.03;

// In seconds, with `end` not included. It describes both the tone that goes in and the stretch
// expected to come out.
struct Burst {
    double start;
    double end;
};

// A steady sound under the bursts, `decibelsBelow` their RMS, from `from` seconds on.
struct Background {
    // The background is made for the whole length and muted before `from`, so `from` moves its
    // start without changing the sound after it.
    fixtures::BackgroundSound kind;
    double decibelsBelow;
    double from = 0;
};

// A 440 Hz tone in bursts at `level` (a fraction of full scale) over a faint hiss 50 dB
// below it, and over a background when one is given, written as a WAV file `duration`
// seconds long.
QString writeBursts(const fixtures::FixtureFolder& folder, const QString& name,
                    const QList<Burst>& bursts, double level,
                    std::optional<Background> background = std::nullopt,
                    double duration = kDuration) {
    std::vector<qint16> samples(std::size_t(duration * kRate));
    // A sine of amplitude `level` has an RMS of level / √2, about 0.354 at 0.5, and
    // `decibelsBelow` counts from there. Without a background this is a row of zeros, so the loop
    // needs no second case.
    const std::vector<double> under =
        background ? fixtures::backgroundSound(background->kind, samples.size(), kRate,
                                               fixtures::levelBelow(level / std::numbers::sqrt2,
                                                                    background->decibelsBelow))
                   : std::vector<double>(samples.size());
    // A fixed seed gives the same hiss on each run, so a result near a limit does not come and go.
    unsigned noise = 12345;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / kRate;
        // Unsigned arithmetic wraps around by definition, which this generator relies on.
        noise = noise * 1103515245u + 12345u;
        const double backgroundShare = background && t < background->from ? 0 : 1;
        // The fifteen bits taken from `noise` run from 0 to 32767, so the bracket runs from -1 to
        // about 1. The factor 0.003 is about -50 dB. As the hiss scales with `level`, a level of 0
        // gives true digital silence.
        double value = level * 0.003 * (double(noise >> 16 & 0x7fff) / 0x3fff - 1) +
                       backgroundShare * under[i];
        for (const Burst& burst : bursts) {
            if (t >= burst.start && t < burst.end)
                value += level * std::sin(2 * std::numbers::pi * 440 * t);
        }
        samples[i] = qint16(std::lround(value * 32767));
    }
    const QString path = folder.path(name);
    writeMonoWaveFile(samples, kRate, path);
    return path;
}

// The expected starts and ends are those of the sound alone, while the files also hold some quiet
// around it. The first stretch starts at 0.3 s, but its file has 0.15 s more in front, half of the
// 0.3 s before it. The pause from 1.3 to 2.0 s has a half of 0.35 s, so there the limit of 0.2 s
// applies.
TEST(SpeechExcerptsTest, EachStretchOfSoundBetweenPausesBecomesAFileOfItsOwn) {
    fixtures::FixtureFolder folder;
    // The short gap at 0.7 s is a pause between words, not between stretches.
    const QList<Burst> bursts{{0.3, 0.7}, {0.9, 1.3}, {2.0, 2.6}, {3.4, 4.0}};
    const QList<Burst> expected{{0.3, 1.3}, {2.0, 2.6}, {3.4, 4.0}};
    // What each file holds besides the speech: up to 0.2 s of quiet on either side, never
    // more than half the pause to the next stretch or the file's end.
    const double fileLengths[] = {0.15 + 1.0 + 0.2, 0.2 + 0.6 + 0.2, 0.2 + 0.6 + 0.2};
    using fixtures::BackgroundSound;
    const struct {
        const char* name;
        double level;
        std::optional<Background> background;
    } cases[] = {
        {"loud, quiet pauses", 0.5, std::nullopt},
        {"soft, quiet pauses", 0.02, std::nullopt},
        {"a two-tone bed 15 dB under", 0.5, Background{BackgroundSound::twoToneBed, 15}},
        {"pink noise 15 dB under", 0.5, Background{BackgroundSound::pinkNoise, 15}},
        {"soft, over pink noise 20 dB under", 0.02, Background{BackgroundSound::pinkNoise, 20}},
        {"a mains hum 10 dB under", 0.5, Background{BackgroundSound::mainsHum, 10}},
    };
    // The cases share file names, so each one's excerpts are read back before the next case writes
    // its own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString audio =
            writeBursts(folder, QStringLiteral("bursts.wav"), bursts, c.level, c.background);
        const QList<SpeechExcerpt> excerpts =
            splitSpeech(audio, folder.path(QStringLiteral("clip")), {});
        ASSERT_EQ(excerpts.size(), expected.size());
        for (qsizetype i = 0; i < excerpts.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(excerpts[i].start, expected[i].start, kTolerance);
            EXPECT_NEAR(excerpts[i].end, expected[i].end, kTolerance);
            EXPECT_EQ(QFileInfo(excerpts[i].audioPath).fileName(),
                      QStringLiteral("clip-%1.wav").arg(i + 1));
            const MonoSamples written = readMonoSamples(excerpts[i].audioPath, 16000, {});
            EXPECT_NEAR(written.duration(), fileLengths[i], kTolerance);
        }
    }
}

// A failed ASSERT returns from this function only, so the caller goes on to its next case. The
// sizes have to match before the loop indexes both lists.
void expectExcerpts(const QList<SpeechExcerpt>& excerpts, const QList<Burst>& expected) {
    ASSERT_EQ(excerpts.size(), expected.size());
    for (qsizetype i = 0; i < excerpts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(excerpts[i].start, expected[i].start, kTolerance);
        EXPECT_NEAR(excerpts[i].end, expected[i].end, kTolerance);
    }
}

// The start at 1.6 s falls inside the second burst and the one at 0.1 s in the quiet before the
// first. In each case the stretches must equal the bursts, so the background's onset may neither
// open a stretch nor join two.
TEST(SpeechExcerptsTest, ABackgroundThatStartsInTheMiddleIsFollowed) {
    fixtures::FixtureFolder folder;
    const QList<Burst> bursts{{0.3, 0.8}, {1.4, 1.9}, {2.5, 3.0}, {3.6, 4.0}};
    using fixtures::BackgroundSound;
    const struct {
        const char* name;
        Background background;
    } cases[] = {
        {"pink noise 15 dB under from 1.6 s", {BackgroundSound::pinkNoise, 15, 1.6}},
        {"a two-tone bed 15 dB under from 1.6 s", {BackgroundSound::twoToneBed, 15, 1.6}},
        {"pink noise 15 dB under from 0.1 s", {BackgroundSound::pinkNoise, 15, 0.1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString audio =
            writeBursts(folder, QStringLiteral("late.wav"), bursts, 0.5, c.background);
        expectExcerpts(splitSpeech(audio, folder.path(QStringLiteral("late")), {}), bursts);
    }
}

TEST(SpeechExcerptsTest, SpeechWithoutLongPausesIsSplitAtItsShortOnes) {
    fixtures::FixtureFolder folder;
    // Nine bursts of 0.8 s with no pause of half a second between them: split at the longest
    // short pause in the middle of the whole (0.3 s), then of each piece longer than 3 s.
    const double gaps[] = {0.15, 0.2, 0.15, 0.15, 0.3, 0.15, 0.2, 0.15};
    QList<Burst> bursts{{0.3, 1.1}};
    for (const double gap : gaps)
        bursts.append({bursts.last().end + gap, bursts.last().end + gap + 0.8});
    // The whole runs from 0.3 to 8.95 s and splits at the 0.3 s pause after the fifth burst. The
    // halves last 4.65 and 3.7 s, both above 3 s, so each splits again at its 0.2 s pause. The
    // four pieces last between 1.75 and 2.7 s and stay whole.
    const QList<Burst> expected{{bursts[0].start, bursts[1].end},
                                {bursts[2].start, bursts[4].end},
                                {bursts[5].start, bursts[6].end},
                                {bursts[7].start, bursts[8].end}};
    // These bursts end at 8.95 s, past the default duration, so the file's length is given here.
    const QString audio = writeBursts(folder, QStringLiteral("brief.wav"), bursts, 0.5,
                                      std::nullopt, bursts.last().end + 0.5);
    expectExcerpts(splitSpeech(audio, folder.path(QStringLiteral("brief")), {}), expected);
}

// At 0 dB below, the background has the bursts' own RMS. The 0.7 s pause between them, long enough
// to split at over a quiet background, can then not be found, and the one excerpt covers the file
// from 0 to 4.5 s.
TEST(SpeechExcerptsTest, ABackgroundAsLoudAsTheSpeechLeavesTheSoundWhole) {
    fixtures::FixtureFolder folder;
    for (const auto kind :
         {fixtures::BackgroundSound::pinkNoise, fixtures::BackgroundSound::twoToneBed}) {
        SCOPED_TRACE(fixtures::backgroundName(kind));
        const QString audio = writeBursts(folder, QStringLiteral("loud.wav"),
                                          {{0.3, 1.3}, {2.0, 2.6}}, 0.5, Background{kind, 0});
        const QList<SpeechExcerpt> excerpts =
            splitSpeech(audio, folder.path(QStringLiteral("loud")), {});
        ASSERT_EQ(excerpts.size(), 1) << "no pause can be told from the speech; none is lost";
        EXPECT_NEAR(excerpts[0].start, 0, kTolerance);
        EXPECT_NEAR(excerpts[0].end, kDuration, kTolerance);
    }
}

TEST(SpeechExcerptsTest, SilenceHoldsNoSpeechAndCancellingStops) {
    fixtures::FixtureFolder folder;
    // Level 0 without bursts makes each sample zero. The result has to be an empty list, not one
    // excerpt of the whole as with a loud background.
    const QString silent = writeBursts(folder, QStringLiteral("silent.wav"), {}, 0);
    EXPECT_TRUE(splitSpeech(silent, folder.path(QStringLiteral("silent")), {}).isEmpty());

    const QString spoken = writeBursts(folder, QStringLiteral("spoken.wav"), {{1, 2}}, 0.5);
    std::stop_source stopped;
    // The stop is requested before the call, so the outcome does not depend on timing.
    stopped.request_stop();
    EXPECT_THROW(splitSpeech(spoken, folder.path(QStringLiteral("spoken")), stopped.get_token()),
                 Cancelled);
}

} // namespace
} // namespace tavrin
