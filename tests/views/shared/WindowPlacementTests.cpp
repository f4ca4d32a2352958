#include "views/shared/WindowPlacement.h"

#include "model/support/QtPrinters.h"

#include <QRect>
#include <QSize>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(WindowPlacementTests, AFrameIsShrunkToTheAreaThenMovedInsideIt) {
    // A laptop's screen to the right of a larger one, less a top panel.
    const QRect laptop(1920, 27, 1280, 773);
    struct Case {
        const char* what;
        QRect frame;
        QSize minimum;
        QRect fitted;
    };
    const Case cases[] = {
        {"fits: kept as it is", {2000, 100, 1000, 600}, {900, 650}, {2000, 100, 1000, 600}},
        {"too wide and too tall", {1980, 60, 1600, 1000}, {900, 650}, {1920, 27, 1280, 773}},
        {"fits once moved left and up", {2500, 300, 1000, 700}, {900, 650}, {2200, 100, 1000, 700}},
        {"above and left of the area", {1800, 0, 1000, 600}, {900, 500}, {1920, 27, 1000, 600}},
        {"shrinks no further than its minimum",
         {1920, 27, 1400, 900},
         {1300, 800},
         {1920, 27, 1300, 800}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fittedFrame(c.frame, c.minimum, laptop), c.fitted) << c.what;
}

} // namespace
} // namespace tavrin
