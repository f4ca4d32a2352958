#include "media/speech/SpeechStretches.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// Cuts where it is told to: at the middle of the window it is given.
double middleOf(double from, double to) {
    return (from + to) / 2;
}

TEST(SpeechStretchesTest, TheSoundBetweenThePausesIsSpeech) {
    SpeechStretchRules rules;
    rules.shortest = 0.1;
    rules.longest = 10;
    rules.cutWindowStart = 0.8;
    const struct {
        const char* name;
        QList<TimeSpan> silences;
        double duration;
        QList<TimeSpan> stretches;
    } cases[] = {
        {"no pause at all", {}, 4, {{0, 4}}},
        {"pauses at both ends and between",
         {{0, 0.6}, {2.1, 3}, {5.2, 6}},
         6,
         {{0.6, 2.1}, {3, 5.2}}},
        {"speech up to the end", {{1, 2}}, 3.5, {{0, 1}, {2, 3.5}}},
        {"silence throughout", {{0, 5}}, 5, {}},
        {"a click between two pauses is dropped", {{0, 1}, {1.05, 2}}, 3, {{2, 3}}},
        {"a sound just long enough is kept", {{0, 1}, {1.1, 2}}, 2, {{1, 1.1}}},
        {"a pause said to run past the end", {{1, 7}}, 6, {{0, 1}}},
        {"too long: cut in the last fifth of the allowed length",
         {{0, 1}},
         26,
         {{1, 10}, {10, 19}, {19, 26}}},
        {"exactly the longest is not cut", {}, 10, {{0, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<TimeSpan> found = speechStretches(c.silences, c.duration, rules, middleOf);
        ASSERT_EQ(found.size(), c.stretches.size());
        for (qsizetype i = 0; i < found.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(found[i].start, c.stretches[i].start, 1e-9);
            EXPECT_NEAR(found[i].end, c.stretches[i].end, 1e-9);
        }
    }
}

TEST(SpeechStretchesTest, ACutPointOutsideItsWindowIsKeptInside) {
    SpeechStretchRules rules;
    rules.longest = 10;
    const QList<TimeSpan> found =
        speechStretches({}, 15, rules, [](double, double) { return 100.0; });
    ASSERT_EQ(found.size(), 2);
    EXPECT_DOUBLE_EQ(found[0].end, 10);
    EXPECT_DOUBLE_EQ(found[1].start, 10);
}

} // namespace
} // namespace tavrin
