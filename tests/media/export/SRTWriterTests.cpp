#include "media/export/SRTWriter.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace tavrin {
namespace {

CaptionSegment caption(const QString& text, double start, double end) {
    CaptionSegment segment;
    segment.text = text;
    segment.start = start;
    segment.end = end;
    return segment;
}

TEST(SRTTimestampTest, FormatsRoundedMillisecondsWithUnwrappedHours) {
    const double infinity = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<double, const char*>> cases{
        {0, "00:00:00,000"},
        {3723.4567, "01:02:03,457"},
        {59.9996, "00:01:00,000"}, // the carry reaches the minutes
        {0.0005, "00:00:00,001"},  // halves go up
        {1.5, "00:00:01,500"},
        {-2, "00:00:00,000"},
        {360000, "100:00:00,000"},
        {std::numeric_limits<double>::quiet_NaN(), "00:00:00,000"},
        {infinity, "00:00:00,000"},
        {-infinity, "00:00:00,000"},
        {1e300, "277777777:46:40,000"}, // held at a bound instead of overflowing
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(srtTimestamp(seconds), QString::fromLatin1(text)) << "seconds " << seconds;
}

TEST(MakeSRTTest, WritesNumberedCueBlocksSeparatedByOneEmptyLine) {
    const QString text = makeSRT({caption("Hello", 0, 1.5), caption("World", 1.5, 3)});
    EXPECT_EQ(text, QStringLiteral("1\n00:00:00,000 --> 00:00:01,500\nHello\n"
                                   "\n"
                                   "2\n00:00:01,500 --> 00:00:03,000\nWorld\n"));
}

TEST(MakeSRTTest, SortsByStartKeepingTheOrderOfEqualStarts) {
    const QString text = makeSRT({caption("late", 5, 6), caption("first a", 1, 2),
                                  caption("first b", 1, 3), caption("middle", 2, 4)});
    EXPECT_EQ(text, QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nfirst a\n\n"
                                   "2\n00:00:01,000 --> 00:00:03,000\nfirst b\n\n"
                                   "3\n00:00:02,000 --> 00:00:04,000\nmiddle\n\n"
                                   "4\n00:00:05,000 --> 00:00:06,000\nlate\n"));
}

TEST(MakeSRTTest, LeavesOutBlankAndEmptyTimedCaptionsWithoutNumberingThem) {
    const QString text =
        makeSRT({caption(" \n\t ", 0, 1), caption("backwards", 3, 2), caption("zero", 4, 4),
                 caption("  kept as written \n", 5, 6), caption("two\nlines", 7, 8)});
    EXPECT_EQ(text, QStringLiteral("1\n00:00:05,000 --> 00:00:06,000\n  kept as written \n\n"
                                   "\n"
                                   "2\n00:00:07,000 --> 00:00:08,000\ntwo\nlines\n"));
}

TEST(MakeSRTTest, NothingToWriteGivesTheEmptyText) {
    EXPECT_EQ(makeSRT({}), QString());
    EXPECT_EQ(makeSRT({caption("", 0, 1), caption("x", 2, 1)}), QString());
}

} // namespace
} // namespace tavrin
