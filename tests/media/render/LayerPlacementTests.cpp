#include "media/composition/Framing.h"
#include "media/render/LayerPlacement.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

const QSize kStored(1920, 1080);
const QSizeF kNatural(1920, 1080);
const QSize kFrame(1080, 1920);
const QSize k420(2, 2);

// Only the part of the picture that shows is scaled, from whole chroma samples, and it
// lands where the whole picture scaled to its rounded rectangle would put it.
TEST(LayerPlacementTest, ScalesOnlyWhatShows) {
    const Affine quarterTurn{0, 1, -1, 0, 1080, 0};
    const struct {
        const char* name;
        Affine transform;
        QRect crop;
        QSize scaled;
        QPoint destination;
        bool turns;
    } cases[] = {
        // Scale 0.5625: rows 656.25 to 1263.75 round to 656 and 1264.
        {"fit", framingTransform(kNatural, {}, kFrame, FramingMode::fit, 0, 0),
         QRect(0, 0, 1920, 1080), QSize(1080, 608), QPoint(0, 656), false},
        // Scale 1.78: the middle 607.5 columns show, from column 656.25; the crop widens to
        // columns 656 to 1264 and its picture starts one pixel left of the frame.
        {"fill", framingTransform(kNatural, {}, kFrame, FramingMode::fill, 0, 0),
         QRect(656, 0, 608, 1080), QSize(1082, 1920), QPoint(-1, 0), false},
        {"fill showing the left edge",
         framingTransform(kNatural, {}, kFrame, FramingMode::fill, -1, 0), QRect(0, 0, 608, 1080),
         QSize(1081, 1920), QPoint(0, 0), false},
        // Turned upright it fills the frame at scale 1, still in stored orientation.
        {"quarter turn", framingTransform(kNatural, quarterTurn, kFrame, FramingMode::fill, 0, 0),
         QRect(0, 0, 1920, 1080), QSize(1920, 1080), QPoint(0, 0), true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const auto placement = LayerPlacement::compute(kStored, each.transform, kFrame, k420);
        ASSERT_TRUE(placement.has_value());
        EXPECT_EQ(placement->sourceCrop, each.crop);
        EXPECT_EQ(placement->scaledSize, each.scaled);
        EXPECT_EQ(placement->destination, each.destination);
        EXPECT_EQ(!placement->orientation.isIdentity(), each.turns);
        EXPECT_EQ(placement->orientedSize(), each.turns ? each.scaled.transposed() : each.scaled);
    }
}

// Limited to a band of the frame, only the part of the picture inside the band is scaled,
// and it lands where the whole frame's placement puts those rows.
TEST(LayerPlacementTest, ScalesOnlyWhatShowsInsideAClip) {
    const Affine backdrop = framingTransform(kNatural, {}, kFrame, FramingMode::fill, 0, 0);
    const auto whole = LayerPlacement::compute(kStored, backdrop, kFrame, k420);
    ASSERT_TRUE(whole.has_value());
    for (const QRect& band : {QRect(0, 0, 1080, 656), QRect(0, 1264, 1080, 656)}) {
        SCOPED_TRACE(band.y());
        const auto part = LayerPlacement::compute(kStored, backdrop, band, k420);
        ASSERT_TRUE(part.has_value());
        const QRect area(part->destination, part->orientedSize());
        EXPECT_TRUE(area.contains(band));
        // Widened to whole chroma samples, by less than two stored rows each way.
        EXPECT_LE(area.height() - band.height(), 2 * 2 * 1920 / 1080);
        EXPECT_TRUE(whole->sourceCrop.contains(part->sourceCrop));
        EXPECT_EQ(part->sourceCrop.left(), whole->sourceCrop.left());
        EXPECT_EQ(part->sourceCrop.width(), whole->sourceCrop.width());
        // The band's rows come from the matching rows of the stored picture.
        const double perRow = 1080.0 / 1920;
        EXPECT_NEAR(part->sourceCrop.top(), band.top() * perRow, 2);
        EXPECT_NEAR(part->sourceCrop.bottom() + 1, (band.bottom() + 1) * perRow, 2);
    }
}

TEST(LayerPlacementTest, NothingShowsOffTheFrameAndFreeRotationsAreLeftToThePainter) {
    const auto offFrame =
        LayerPlacement::compute(kStored, Affine::translation(2000, 0), kFrame, k420);
    ASSERT_TRUE(offFrame.has_value());
    EXPECT_TRUE(offFrame->isEmpty());
    EXPECT_TRUE(LayerPlacement::compute(kStored, Affine::scale(0, 1), kFrame)->isEmpty());
    EXPECT_FALSE(LayerPlacement::compute(kStored, Affine{1, 0.5, 0, 1, 0, 0}, kFrame));
}

} // namespace
} // namespace tavrin
