/*
 * Checks on plain numbers how `speechStretches` turns a list of silences into stretches of speech,
 * with no audio involved. The tests set the rules' limits, pass long silences, short pauses and a
 * duration, and compare the spans that come back. The function that picks a cut point is passed in
 * as well, so forced cuts fall at times that can be worked out by hand.
 */
#include "media/speech/SpeechStretches.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// Cuts where it is told to: at the middle of the window it is given.
double middleOf(double from, double to) {
    return (from + to) / 2;
}

// The sizes are compared first because the loop indexes both lists by the same number.
void expectStretches(const QList<TimeSpan>& found, const QList<TimeSpan>& expected) {
    ASSERT_EQ(found.size(), expected.size());
    for (qsizetype i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(found[i].start, expected[i].start, 1e-9);
        EXPECT_NEAR(found[i].end, expected[i].end, 1e-9);
    }
}

TEST(SpeechStretchesTest, TheSoundBetweenThePausesIsSpeech) {
    SpeechStretchRules rules;
    rules.shortest = 0.1;
    rules.longest = 10;
    // A cut may fall between 0.8 and 1 times `longest` after a stretch's start. Speech from 1 to
    // 26 s has its first window from 9 to 11 s, cut at 10, and the next from 18 to 20 s, cut at
    // 19. The 7 s left are within the limit.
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
        expectStretches(speechStretches(c.silences, {}, c.duration, rules, middleOf), c.stretches);
    }
}

TEST(SpeechStretchesTest, LongSpeechIsSplitAtTheLongestShortPauseNearItsMiddle) {
    SpeechStretchRules rules;
    rules.splitLongerThan = 6;
    rules.splitPiecesLongerThan = 3;
    // Speech from 0 to 8 s is searched in its middle half, 2 to 6 s, where the pause at 5.0 s is
    // the longest with 0.3 s. The piece from 0 to 5.0 s is above 3 s and splits at 2.9 s, while
    // the one from 5.3 to 8 s lasts 2.7 s and stays.
    const QList<TimeSpan> shortPauses{{1.0, 1.1}, {2.9, 3.1}, {4.0, 4.15}, {5.0, 5.3}, {7.0, 7.1}};
    const struct {
        const char* name;
        QList<TimeSpan> silences;
        double duration;
        QList<TimeSpan> shortPauses;
        QList<TimeSpan> stretches;
    } cases[] = {
        {"split at 5 s, the longest in 2 to 6 s; the first piece again at 3 s",
         {{8, 9}},
         9,
         shortPauses,
         {{0, 2.9}, {3.1, 5.0}, {5.3, 8}}},
        {"no longer than a sentence or two: whole", {{5.5, 6}}, 6, shortPauses, {{0, 5.5}}},
        {"short pauses only near its ends: whole", {{8, 9}}, 9, {{0.5, 0.7}, {7.2, 7.5}}, {{0, 8}}},
        {"each stretch split on its own",
         {{0, 1}, {9, 10}},
         18,
         {{4.9, 5.1}, {13.8, 14.0}},
         {{1, 4.9}, {5.1, 9}, {10, 13.8}, {14.0, 18}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectStretches(speechStretches(c.silences, c.shortPauses, c.duration, rules, middleOf),
                        c.stretches);
    }
}

TEST(SpeechStretchesTest, ACutPointOutsideItsWindowIsKeptInside) {
    SpeechStretchRules rules;
    rules.longest = 10;
    // The cut asked for at 100 s lies past both the window and the sound. It is held to the
    // window's end at 10 s, which gives 0 to 10 and 10 to 15 s with nothing lost between them.
    const QList<TimeSpan> found =
        speechStretches({}, {}, 15, rules, [](double, double) { return 100.0; });
    ASSERT_EQ(found.size(), 2);
    EXPECT_DOUBLE_EQ(found[0].end, 10);
    EXPECT_DOUBLE_EQ(found[1].start, 10);
}

} // namespace
} // namespace tavrin
