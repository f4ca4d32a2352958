#include "views/shared/LaidOutText.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

constexpr QChar kBreak(0x200B);

TEST(LaidOutTextTests, KeepsTheStartAndNeverSplitsACharacter) {
    const QString face = QStringLiteral("\U0001F600");
    const QString exact(kLongestLaidOutText, QLatin1Char('a'));
    const struct {
        const char* name;
        QString text;
        QString laidOut;
    } cases[] = {
        {"short", QStringLiteral("Warm light"), QStringLiteral("Warm light")},
        {"exactly the most", exact, exact},
        {"longer", exact + QStringLiteral("tail"), exact},
        {"a pair across the cut", exact.left(kLongestLaidOutText - 1) + face,
         exact.left(kLongestLaidOutText - 1)},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(laidOutText(each.text), each.laidOut);
    }
}

TEST(LaidOutTextTests, BreaksOnlyRunsTooLongToWrap) {
    const QString run(kLongestUnbrokenRun, QLatin1Char('w'));
    const QString face = QStringLiteral("\U0001F600");
    const struct {
        const char* name;
        QString text;
        QString wrappable;
    } cases[] = {
        {"words", QStringLiteral("Warm light, dimmable."), QStringLiteral("Warm light, dimmable.")},
        {"the longest run", run + QStringLiteral(" ") + run, run + QStringLiteral(" ") + run},
        {"one longer", run + QStringLiteral("x"), run + kBreak + QStringLiteral("x")},
        {"three times as long", run + run + run, run + kBreak + run + kBreak + run},
        {"a pair at the break", run.left(kLongestUnbrokenRun - 1) + face,
         run.left(kLongestUnbrokenRun - 1) + face},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(wrappableText(each.text), each.wrappable);
    }
    EXPECT_LE(wrappableText(QString(2 * kLongestLaidOutText, QLatin1Char('w'))).size(),
              kLongestLaidOutText + kLongestLaidOutText / kLongestUnbrokenRun);
}

} // namespace
} // namespace tavrin
