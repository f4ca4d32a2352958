#include "media/speech/SilenceDetection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavrin {
namespace {

constexpr int kRate = 16000;

// A 440 Hz tone at half of full scale between `pauses` of silence, and tone after the last.
MonoSamples toneBetween(const QList<TimeSpan>& pauses, double duration) {
    MonoSamples audio{kRate, std::vector<qint16>(std::size_t(duration * kRate))};
    for (std::size_t i = 0; i < audio.samples.size(); ++i) {
        const double t = double(i) / kRate;
        const bool quiet = std::any_of(pauses.cbegin(), pauses.cend(), [t](const TimeSpan& p) {
            return t >= p.start && t < p.end;
        });
        audio.samples[i] =
            quiet ? 0 : qint16(std::lround(16384 * std::sin(2 * std::numbers::pi * 440 * t)));
    }
    return audio;
}

TEST(SilenceDetectionTest, ShortPausesCloseTogetherAreEachFound) {
    // Pauses of 0.12 s with a tenth of a second of tone between them: several to a second.
    QList<TimeSpan> pauses;
    for (double start = 0.1; pauses.size() < 8; start += 0.22)
        pauses.append({start, start + 0.12});

    const QList<TimeSpan> found = findSilences(toneBetween(pauses, 2), 0.01, 0.1, {});

    ASSERT_EQ(found.size(), pauses.size());
    for (qsizetype i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(found[i].start, pauses[i].start, 0.002);
        EXPECT_NEAR(found[i].end, pauses[i].end, 0.002);
    }
}

} // namespace
} // namespace tavrin
