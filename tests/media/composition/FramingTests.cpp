/*
 * Checks the transforms that place a stored picture on the output frame. Each test passes a stored
 * size, an upright transform and a frame size, then looks at the matrix entries or maps the whole
 * stored picture through the result to see where it lands. Fit, fill and the enlarged backdrop are
 * covered, along with recordings stored sideways and pictures that have no size.
 */
#include "media/composition/Framing.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

const QSizeF kLandscape(1920, 1080);
const QSizeF kPreview(540, 960);
const QSizeF kExport(1080, 1920);
// A phone held upright: stored sideways, turned a quarter clockwise for display.
const Affine kQuarterTurn{0, 1, -1, 0, 1080, 0};

// Where the stored picture ends up on the output frame.
QRectF placed(const Affine& transform, const QSizeF& naturalSize) {
    return transform.mapRect(QRectF(QPointF(0, 0), naturalSize));
}

// Allows a millionth of a pixel for rounding. The four checks are non-fatal, so one failure still
// reports the other edges.
void expectRectNear(const QRectF& actual, const QRectF& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-6);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-6);
}

// The scale is the smaller of 540/1920 = 0.28125 and 960/1080. The picture is then 303.75 high,
// and half of the remaining 656.25 gives ty = 328.125.
TEST(FramingTest, FitCentresALandscapePictureAndIgnoresOffsets) {
    for (FramingMode mode : {FramingMode::fit, FramingMode::fitWithBackground}) {
        for (double offset : {-1.0, 0.0, 1.0}) {
            const Affine transform =
                framingTransform(kLandscape, Affine::identity(), kPreview, mode, offset, offset);
            EXPECT_DOUBLE_EQ(transform.a, 0.28125);
            EXPECT_DOUBLE_EQ(transform.d, 0.28125);
            EXPECT_DOUBLE_EQ(transform.tx, 0);
            EXPECT_DOUBLE_EQ(transform.ty, 328.125);
            expectRectNear(placed(transform, kLandscape), QRectF(0, 328.125, 540, 303.75));
        }
    }
}

TEST(FramingTest, FillOffsetsSlideTheCropAcrossTheOverflow) {
    struct Case {
        double offsetX, tx;
    };
    // Filling scales by 960/1080, which makes the picture 1706.67 wide and leaves 1166.67 beyond
    // the 540 frame; this is half of that.
    const double overflowHalf = (1920 * 960.0 / 1080 - 540) / 2; // 583.33
    // Offset -1 shows the left edge of the picture, 0 its middle and 1 its right edge. An offset
    // of 3 gives the same as 1, because going further would uncover the frame.
    const Case cases[] = {{0, -overflowHalf},
                          {-1, 0},
                          {1, -2 * overflowHalf},
                          {3, -2 * overflowHalf},
                          {-0.5, -overflowHalf / 2}};
    for (const Case& c : cases) {
        const Affine transform = framingTransform(kLandscape, Affine::identity(), kPreview,
                                                  FramingMode::fill, c.offsetX, 1);
        EXPECT_NEAR(transform.a, 960.0 / 1080, 1e-12) << c.offsetX;
        EXPECT_NEAR(transform.tx, c.tx, 1e-9) << c.offsetX;
        // No vertical overflow: the vertical offset does nothing.
        EXPECT_NEAR(transform.ty, 0, 1e-9) << c.offsetX;
    }
    EXPECT_NEAR(overflowHalf, 583.3333333, 1e-6);
}

// Once upright the picture is exactly 1080 x 1920, so fit and fill agree and there is no overflow
// for the offsets 1 and -1 to use. The scale appears in b and c because a quarter turn leaves a
// and d at zero.
TEST(FramingTest, QuarterTurnedRecordingFillsThePortraitFrameAtScaleOne) {
    for (FramingMode mode : allFramingModes()) {
        const Affine transform = framingTransform(kLandscape, kQuarterTurn, kExport, mode, 1, -1);
        expectRectNear(placed(transform, kLandscape), QRectF(0, 0, 1080, 1920));
        EXPECT_NEAR(transform.b, 1, 1e-12);
        EXPECT_NEAR(transform.c, -1, 1e-12);
    }
}

TEST(FramingTest, BackdropCoversTheFrameWithEightPercentToSpareCentred) {
    const Affine transform = backdropTransform(kLandscape, Affine::identity(), kPreview);
    // 0.96 in total: the filling scale 960/1080 times 1.08, so the height becomes 1036.8 on a 960
    // frame, with 38.4 hidden above and below.
    const double scale = 960.0 / 1080 * 1.08;
    EXPECT_NEAR(transform.a, scale, 1e-12);
    const QRectF shown = placed(transform, kLandscape);
    EXPECT_NEAR(shown.height(), 960 * 1.08, 1e-9);
    EXPECT_NEAR(shown.center().x(), 270, 1e-9);
    EXPECT_NEAR(shown.center().y(), 480, 1e-9);
}

// A zero side would make the scale a division by zero. One call has no width and the other no
// height, and both must give back the upright transform, here the identity.
TEST(FramingTest, APictureWithoutSizeKeepsOnlyItsUprightTransform) {
    const Affine transform =
        framingTransform(QSizeF(0, 1080), Affine::identity(), kPreview, FramingMode::fit, 0, 0);
    EXPECT_EQ(transform, Affine::identity());
    EXPECT_EQ(backdropTransform(QSizeF(1920, 0), Affine::identity(), kPreview), Affine::identity());
}

} // namespace
} // namespace tavrin
