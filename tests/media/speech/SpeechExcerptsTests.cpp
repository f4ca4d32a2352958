#include "media/speech/MonoSamples.h"
#include "media/speech/MonoWaveFile.h"
#include "media/speech/SpeechExcerpts.h"
#include "media/support/FixtureFolder.h"
#include "model/Cancellation.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace tavrin {
namespace {

constexpr int kRate = 44100;
constexpr double kDuration = 4.5;
constexpr double kTolerance = 0.03;

struct Burst {
    double start;
    double end;
};

// A 440 Hz tone in bursts at `level` (a fraction of full scale) over a faint hiss 50 dB
// below it, written as a WAV file.
QString writeBursts(const fixtures::FixtureFolder& folder, const QString& name,
                    const QList<Burst>& bursts, double level) {
    std::vector<qint16> samples(std::size_t(kDuration * kRate));
    unsigned noise = 12345;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / kRate;
        noise = noise * 1103515245u + 12345u;
        double value = level * 0.003 * (double(noise >> 16 & 0x7fff) / 0x3fff - 1);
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

TEST(SpeechExcerptsTest, EachStretchOfSoundBetweenPausesBecomesAFileOfItsOwn) {
    fixtures::FixtureFolder folder;
    // The short gap at 0.7 s is a pause between words, not between stretches.
    const QList<Burst> bursts{{0.3, 0.7}, {0.9, 1.3}, {2.0, 2.6}, {3.4, 4.0}};
    const QList<Burst> expected{{0.3, 1.3}, {2.0, 2.6}, {3.4, 4.0}};
    // What each file holds besides the speech: up to 0.2 s of quiet on either side, never
    // more than half the pause to the next stretch or the file's end.
    const double fileLengths[] = {0.15 + 1.0 + 0.2, 0.2 + 0.6 + 0.2, 0.2 + 0.6 + 0.2};
    for (const double level : {0.5, 0.02}) {
        SCOPED_TRACE(level);
        const QString audio = writeBursts(folder, QStringLiteral("bursts.wav"), bursts, level);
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

TEST(SpeechExcerptsTest, SilenceHoldsNoSpeechAndCancellingStops) {
    fixtures::FixtureFolder folder;
    const QString silent = writeBursts(folder, QStringLiteral("silent.wav"), {}, 0);
    EXPECT_TRUE(splitSpeech(silent, folder.path(QStringLiteral("silent")), {}).isEmpty());

    const QString spoken = writeBursts(folder, QStringLiteral("spoken.wav"), {{1, 2}}, 0.5);
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_THROW(splitSpeech(spoken, folder.path(QStringLiteral("spoken")), stopped.get_token()),
                 Cancelled);
}

} // namespace
} // namespace tavrin
