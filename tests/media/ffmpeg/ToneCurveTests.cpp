#include "media/ffmpeg/ToneCurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavrin {
namespace {

double codeOf(double light) {
    return std::pow(light, 1 / 2.4);
}

constexpr double kReferenceWhiteNits = 203;

// Light up to the knee comes back as it went in; above it the curve rises smoothly (no
// step, no kink) to white at the peak and stays there.
TEST(ToneCurveTest, KeepsLightBelowTheKneeAndRollsOffToWhiteAtThePeak) {
    const struct {
        const char* name;
        double peak;
    } cases[] = {
        {"HLG at 1000 cd/m²", 1000 / 203.0},
        {"PQ mastered at 4000 cd/m²", 4000 / 203.0},
        {"PQ at its 10000 cd/m² ceiling", 10000 / 203.0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const ToneCurve curve(each.peak);
        // The 75 % bars' brightest component, and light just under the knee.
        for (const double light : {0.0, 0.01, 0.5, 0.6})
            EXPECT_DOUBLE_EQ(curve(light), light);
        // Reference white lands near white, leaving code values for the highlights above it.
        EXPECT_GT(codeOf(curve(1)), 0.89);
        EXPECT_LT(codeOf(curve(1)), 1);
        EXPECT_DOUBLE_EQ(curve(each.peak), 1);
        EXPECT_DOUBLE_EQ(curve(each.peak * 2), 1);
        // Rising, with no step and no sudden turn, from the knee to the peak (in steps of
        // 0.2 cd/m²).
        const double knee = std::pow(ToneCurve::kKnee, 2.4);
        const double step = 0.001;
        double before = curve(knee);
        double slopeBefore = 1;
        for (double light = knee + step; light <= each.peak; light += step) {
            const double now = curve(light);
            const double slope = (now - before) / step;
            ASSERT_GE(now, before) << light;
            ASSERT_NEAR(slope, slopeBefore, 0.05) << light;
            before = now;
            slopeBefore = slope;
        }
    }
}

// Highlights keep their order up to the peak: neutral light at these levels comes out at
// least one 8-bit code value brighter than the level below.
TEST(ToneCurveTest, HighlightsKeepACodeStepEachUpToThePeak) {
    const struct {
        const char* name;
        double peakNits;
    } cases[] = {
        {"HLG, or PQ mastered at 1000 cd/m²", 1000},
        {"PQ mastered at 4000 cd/m²", 4000},
        {"PQ at its 10000 cd/m² ceiling", 10000},
    };
    const double levels[] = {203, 300, 400, 600, 800, 1000, 2000, 4000, 10000};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const ToneCurve curve(each.peakNits / kReferenceWhiteNits);
        double below = -1;
        for (const double nits : levels) {
            if (nits > each.peakNits)
                break;
            const double code = 255 * codeOf(curve(nits / kReferenceWhiteNits));
            if (below >= 0) {
                EXPECT_GE(code - below, 1) << nits << " cd/m²";
            }
            below = code;
        }
        EXPECT_DOUBLE_EQ(below, 255);
    }
}

// Standard range in wider primaries: the identity up to white, clipped above.
TEST(ToneCurveTest, WithoutHeadroomItOnlyClips) {
    const ToneCurve curve(1);
    for (const double light : {0.2, 0.7, 0.95, 1.0})
        EXPECT_NEAR(curve(light), light, 1e-12);
    EXPECT_DOUBLE_EQ(curve(1.6), 1);
}

} // namespace
} // namespace tavrin
