#include "media/composition/Affine.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(AffineTest, ThenAppliesTheFirstTransformFirst) {
    const Affine scaleThenMove = Affine::scale(2, 3).then(Affine::translation(10, 20));
    EXPECT_EQ(scaleThenMove.map({1, 1}), QPointF(12, 23));
    const Affine moveThenScale = Affine::translation(10, 20).then(Affine::scale(2, 3));
    EXPECT_EQ(moveThenScale.map({1, 1}), QPointF(22, 63));
}

TEST(AffineTest, QuarterTurnMapsAStoredLandscapeRectToAnUprightPortraitOne) {
    // The display transform of a phone recording held upright: stored 1920 x 1080, turned
    // a quarter clockwise in y-down coordinates.
    const Affine quarterTurn{0, 1, -1, 0, 1080, 0};
    const QRectF shown = quarterTurn.mapRect(QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(shown, QRectF(0, 0, 1080, 1920));
    // The stored picture's top-left pixel lands at the top-right corner.
    EXPECT_EQ(quarterTurn.map({0, 0}), QPointF(1080, 0));
}

TEST(AffineTest, MapRectGivesTheBoundingBoxOfTheMappedCorners) {
    const Affine flipped = Affine::scale(-1, 1);
    EXPECT_EQ(flipped.mapRect(QRectF(0, 0, 100, 50)), QRectF(-100, 0, 100, 50));
}

TEST(AffineTest, QTransformMapsPointsTheSameWay) {
    const Affine transform =
        Affine{0, 1, -1, 0, 1080, 0}.then(Affine::scale(0.5, 0.5)).then({1, 0, 0, 1, 3, -7});
    const QPointF point(123, 45);
    EXPECT_EQ(transform.toQTransform().map(point), transform.map(point));
}

} // namespace
} // namespace tavrin
