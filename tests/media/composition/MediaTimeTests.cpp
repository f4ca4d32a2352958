/*
 * Checks the exact time arithmetic on which cuts and lookups rest. A time is a whole value over a
 * timescale, 600 unless another is given, with extra states for invalid and for both infinities.
 * The first tests cover rounding from seconds, sums and comparisons across timescales, and how the
 * special states spread; the last two cover ranges, which are built from a start and a duration.
 */
#include "media/composition/MediaTimeRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavrin {
namespace {

TEST(MediaTimeTest, SecondsAreRoundedToTheNearestSixHundredth) {
    struct Case {
        double seconds;
        std::int64_t value;
    };
    // 0.0012 s is 0.72 ticks and rounds up to 1, while 0.0008 s is 0.48 ticks and falls to 0.
    // Negative times mirror the positive ones.
    const Case cases[] = {{0, 0},      {1.05, 630},   {0.18, 108},   {0.0012, 1},
                          {0.0008, 0}, {-0.0012, -1}, {-2.5, -1500}, {10, 6000}};
    for (const Case& c : cases) {
        const MediaTime time = MediaTime::fromSeconds(c.seconds);
        EXPECT_EQ(time.timescale(), 600) << c.seconds;
        EXPECT_EQ(time.value(), c.value) << c.seconds;
    }
}

TEST(MediaTimeTest, HalvesRoundAwayFromZero) {
    // A timescale of 1 makes 0.5 s an exact half in binary, so the tie rule is tested without
    // floating-point noise.
    EXPECT_EQ(MediaTime::fromSeconds(0.5, 1).value(), 1);
    EXPECT_EQ(MediaTime::fromSeconds(-0.5, 1).value(), -1);
}

TEST(MediaTimeTest, NonNumbersBecomeInvalidOrInfinite) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(MediaTime::fromSeconds(std::nan("")).isValid());
    EXPECT_TRUE(MediaTime::fromSeconds(inf).isPositiveInfinity());
    EXPECT_TRUE(MediaTime::fromSeconds(-inf).isNegativeInfinity());
    // Finite, but far too large for a 64-bit count of ticks, so it becomes infinite instead of
    // overflowing.
    EXPECT_TRUE(MediaTime::fromSeconds(1e300).isPositiveInfinity());
    EXPECT_TRUE(std::isnan(MediaTime::invalid().seconds()));
    EXPECT_EQ(MediaTime::positiveInfinity().seconds(), inf);
    // A timescale of zero would mean dividing by zero, so such a time counts as invalid.
    EXPECT_FALSE(MediaTime(5, 0).isValid());
}

TEST(MediaTimeTest, ArithmeticAcrossClocksIsExact) {
    // A stream time at 1/90000 plus ours at 1/600: no rounding on the common clock.
    const MediaTime stream(90001, 90000);
    const MediaTime ours = MediaTime::fromSeconds(0.5);
    const MediaTime sum = stream + ours;
    // 0.5 s is 45000/90000, and 90001 + 45000 = 135001. Subtracting it again must give back the
    // very same time.
    EXPECT_EQ(sum, MediaTime(135001, 90000));
    EXPECT_EQ(sum - ours, stream);
    EXPECT_EQ(MediaTime(1, 2), MediaTime(300, 600));
    // 1/3 is compared with 0.334 and 0.333 as fractions, with no rounding to a shared clock that
    // could make them equal.
    EXPECT_LT(MediaTime(1, 3), MediaTime(334, 1000));
    EXPECT_GT(MediaTime(1, 3), MediaTime(333, 1000));
    // Clocks whose common multiple overflows the timescale still add, to the finer clock.
    const MediaTime odd = MediaTime(1, 2147483647) + MediaTime(1, 2147483646);
    EXPECT_EQ(odd.timescale(), 2147483647);
    // The second addend is a hair over one tick of the finer clock and rounds to 1, so the sum is
    // 2.
    EXPECT_EQ(odd.value(), 2);
}

TEST(MediaTimeTest, MinReturnsOneOfItsArgumentsUnchanged) {
    const MediaTime a(40, 1);
    const MediaTime b = MediaTime::fromSeconds(30);
    const MediaTime smaller = MediaTime::min(a, b);
    // The 30 s argument comes back as 18000/600, keeping its own timescale even though the other
    // argument counts whole seconds.
    EXPECT_EQ(smaller.value(), 18000);
    EXPECT_EQ(smaller.timescale(), 600);
    EXPECT_FALSE(MediaTime::min(a, MediaTime::invalid()).isValid());
}

TEST(MediaTimeTest, InfinitiesAndInvalidTimesPropagate) {
    const MediaTime inf = MediaTime::positiveInfinity();
    EXPECT_TRUE((inf + MediaTime(5, 1)).isPositiveInfinity());
    EXPECT_FALSE((inf - inf).isValid());
    EXPECT_FALSE((MediaTime::invalid() + MediaTime(1, 1)).isValid());
    // Invalid behaves like NaN: it equals nothing, itself included, and orderings with it are
    // false. Code therefore cannot read "not less" as "greater or equal"; isValid has to be asked
    // first.
    EXPECT_FALSE(MediaTime::invalid() == MediaTime::invalid());
    EXPECT_FALSE(MediaTime::invalid() < MediaTime(1, 1));
    EXPECT_FALSE(MediaTime::invalid() >= MediaTime(1, 1));
    EXPECT_LT(MediaTime::negativeInfinity(), MediaTime(-1000000, 1));
    // One more second would wrap a 64-bit value to a negative time; the sum becomes infinite
    // instead.
    EXPECT_TRUE((MediaTime(std::numeric_limits<std::int64_t>::max(), 1) + MediaTime(1, 1))
                    .isPositiveInfinity());
}

TEST(MediaTimeTest, ConversionRoundsHalvesAwayFromZero) {
    // 1/60 s is half a tick at 30 per second and rounds to 1, its negative to -1; 1/90 s is a
    // third of a tick and gives 0.
    EXPECT_EQ(MediaTime(1, 60).convertedTo(30).value(), 1);
    EXPECT_EQ(MediaTime(-1, 60).convertedTo(30).value(), -1);
    EXPECT_EQ(MediaTime(1, 90).convertedTo(30).value(), 0);
}

TEST(MediaTimeRangeTest, IntersectionRunsFromTheLaterStartToTheEarlierEnd) {
    const auto range = [](double start, double end) {
        return MediaTimeRange::fromStartToEnd(MediaTime::fromSeconds(start),
                                              MediaTime::fromSeconds(end));
    };
    struct Case {
        MediaTimeRange a, b;
        double start, duration;
    };
    // For ranges that do not meet, such as [12, 15] and [0, 10], the later start 12 is kept and
    // the duration is 0, not -2. Ranges that only touch at 10 also give an empty result.
    const Case cases[] = {
        {range(8, 12), range(0, 10), 8, 2},   {range(-1, 3), range(0, 10), 0, 3},
        {range(2, 4), range(0, 10), 2, 2},    {range(12, 15), range(0, 10), 12, 0},
        {range(0, 10), range(10, 20), 10, 0},
    };
    for (const Case& c : cases) {
        const MediaTimeRange both = MediaTimeRange::intersection(c.a, c.b);
        EXPECT_DOUBLE_EQ(both.start.seconds(), c.start);
        EXPECT_DOUBLE_EQ(both.duration.seconds(), c.duration);
    }
    // An infinite end is cut back to the other range's end.
    const MediaTimeRange open{MediaTime(3, 1), MediaTime::positiveInfinity()};
    EXPECT_EQ(MediaTimeRange::intersection(open, range(0, 10)).duration, MediaTime(7, 1));
}

TEST(MediaTimeRangeTest, ContainsIsHalfOpen) {
    // The second member is a duration, so this range runs from 1 s to 3 s: 2.999 s is inside and 3
    // s is not.
    const MediaTimeRange range{MediaTime(1, 1), MediaTime(2, 1)};
    EXPECT_TRUE(range.contains(MediaTime(1, 1)));
    EXPECT_TRUE(range.contains(MediaTime(2999, 1000)));
    EXPECT_FALSE(range.contains(MediaTime(3, 1)));
    EXPECT_FALSE(range.contains(MediaTime(999, 1000)));
}

} // namespace
} // namespace tavrin
