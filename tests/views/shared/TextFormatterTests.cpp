#include "views/shared/DurationText.h"
#include "views/shared/RelativeTimeText.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <limits>

namespace tavrin {
namespace {

TEST(DurationTextTests, ShowsWholeMinutesAndTwoDigitSeconds) {
    const struct {
        double seconds;
        const char* expected;
    } cases[] = {
        {0, "0:00"},
        {59.9, "0:59"},
        {61, "1:01"},
        {600, "10:00"},
        {3725, "62:05"},
        {-3, "0:00"},
        {std::numeric_limits<double>::quiet_NaN(), "0:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(durationText(c.seconds), QString::fromLatin1(c.expected)) << c.seconds;
}

TEST(DurationTextTests, ValuesPastAnyClipStillGiveAClock) {
    for (double huge : {1e300, std::numeric_limits<double>::infinity()})
        EXPECT_TRUE(
            durationText(huge).contains(QRegularExpression(QStringLiteral("^\\d+:\\d\\d$"))))
            << durationText(huge).toStdString();
}

TEST(RelativeTimeTextTests, NamesTheLargestWholeUnitAgo) {
    const QDateTime now(QDate(2024, 5, 15), QTime(12, 0), Qt::UTC);
    constexpr qint64 kDay = 86400;
    const struct {
        qint64 secondsAgo;
        const char* expected;
    } cases[] = {
        {0, "just now"},           {59, "just now"},         {-1, "just now"},
        {-3 * kDay, "just now"},   {60, "1 min. ago"},       {119, "1 min. ago"},
        {3599, "59 min. ago"},     {3600, "1 hr. ago"},      {kDay - 1, "23 hr. ago"},
        {kDay, "1 day ago"},       {2 * kDay, "2 days ago"}, {7 * kDay, "1 wk. ago"},
        {29 * kDay, "4 wk. ago"},  {30 * kDay, "1 mo. ago"}, {364 * kDay, "11 mo. ago"},
        {400 * kDay, "1 yr. ago"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(relativeTimeText(now.addSecs(-c.secondsAgo), now),
                  QString::fromLatin1(c.expected))
            << c.secondsAgo;
}

TEST(RelativeTimeTextTests, FractionsOfASecondCount) {
    const QDateTime now(QDate(2024, 5, 15), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(relativeTimeText(now.addMSecs(-59'999), now), QStringLiteral("just now"));
    EXPECT_EQ(relativeTimeText(now.addMSecs(-60'000), now), QStringLiteral("1 min. ago"));
}

} // namespace
} // namespace tavrin
