#include "media/import/StillPlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tavrin {
namespace {

constexpr double kTolerance = 0.25;

// Key frames every second.
double everySecond(double seconds) {
    return std::floor(seconds);
}

std::vector<std::pair<int, int>> runsOf(const StillPlan& plan) {
    std::vector<std::pair<int, int>> runs;
    for (const StillPlan::Run& run : plan.runs)
        runs.emplace_back(run.begin, run.end);
    return runs;
}

TEST(StillPlanTest, ReadsTheTimesInAscendingOrder) {
    const StillPlan plan =
        StillPlan::make({2.5, 0.1, 1.2, 0.1, std::nan("")}, kTolerance, everySecond, 1);
    EXPECT_EQ(plan.order, (std::vector<int>{4, 1, 3, 2, 0})); // not a number counts as 0
    EXPECT_EQ(runsOf(plan), (std::vector<std::pair<int, int>>{{0, 5}}));

    const StillPlan empty = StillPlan::make({}, kTolerance, everySecond, 4);
    EXPECT_TRUE(empty.order.empty());
    EXPECT_TRUE(empty.runs.empty());
}

TEST(StillPlanTest, CutsRunsWhereTheKeyFrameChanges) {
    // Three stills from each second's key frame (0.3, 0.5, 0.7; 1.3, ...): windows of
    // 0.25 s never reach the next second.
    QList<double> times;
    for (int second = 0; second < 4; ++second)
        times << second + 0.3 << second + 0.5 << second + 0.7;
    struct Case {
        int runCount;
        std::vector<std::pair<int, int>> runs;
    };
    const std::vector<Case> cases{
        {1, {{0, 12}}},
        {2, {{0, 6}, {6, 12}}},
        {3, {{0, 3}, {3, 9}, {9, 12}}}, // 4 and 8 move to the nearest change
        {4, {{0, 3}, {3, 6}, {6, 9}, {9, 12}}},
        {20, {{0, 3}, {3, 6}, {6, 9}, {9, 12}}}, // never within one key frame's stills
    };
    for (const Case& c : cases)
        EXPECT_EQ(runsOf(StillPlan::make(times, kTolerance, everySecond, c.runCount)), c.runs)
            << c.runCount << " runs";

    // One key frame for all: one run, which decodes up to the last still once.
    EXPECT_EQ(runsOf(StillPlan::make({0.1, 0.2, 0.3, 0.4}, kTolerance, everySecond, 2)),
              (std::vector<std::pair<int, int>>{{0, 4}}));
}

TEST(StillPlanTest, StopsAfterTheLastStillFromEachKeyFrame) {
    struct Case {
        const char* what;
        QList<double> times;
        std::vector<bool> last;
    };
    const std::vector<Case> cases{
        // 0.9 and 1.1 take the key frame at 1 itself; 1.5 reads on from it.
        {"on from a key frame", {0.9, 1.1, 1.5}, {false, false, true}},
        // Both are the key frame at 2: the first decodes it, the second takes it again.
        {"the key frame twice", {1.9, 2.2, 2.8}, {true, false, true}},
        {"one each", {0.5, 1.5, 2.5}, {true, true, true}},
        {"one only", {0.4}, {true}},
    };
    for (const Case& c : cases) {
        const StillPlan plan = StillPlan::make(c.times, kTolerance, everySecond, 1);
        EXPECT_EQ(plan.lastFromKeyFrame, c.last) << c.what;
    }

    // Each run ends its own stretch.
    const StillPlan split = StillPlan::make({0.3, 0.6, 1.3, 1.6}, kTolerance, everySecond, 2);
    EXPECT_EQ(split.lastFromKeyFrame, (std::vector<bool>{false, true, false, true}));
}

} // namespace
} // namespace tavrin
