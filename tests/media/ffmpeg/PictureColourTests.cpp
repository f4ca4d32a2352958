/*
 * Checks what PictureColour derives from a frame's colour tags, with no file or decoder involved:
 * the tests write tags straight into an otherwise empty Frame. One table drives PictureColour::of
 * through transfer, primaries and mastering peak; the other takes tags that are missing or
 * reserved and checks the gamut from of together with the matrix from matrixOf. Every row builds
 * its own Frame, so neither tags nor side data carry over to the next.
 */
#include "media/ffmpeg/Frame.h"
#include "media/ffmpeg/PictureColour.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mastering_display_metadata.h>
}

#include <optional>

namespace tavrin {
namespace {

using Transfer = PictureColour::Transfer;

// The frame's own tags choose the conversion; PQ's peak is its mastering display's where
// the stream says, kept between reference white and PQ's ceiling.
TEST(PictureColourTest, ReadsTheTagsAndTheMasteringPeak) {
    const struct {
        const char* name;
        AVColorTransferCharacteristic transfer;
        AVColorPrimaries primaries;
        // In cd/m². Empty means no mastering side data at all, while 0.0 attaches side data whose
        // peak is zero; for PQ both expect 1000.
        std::optional<double> masteringPeak;
        // An empty initialiser is the default PictureColour, which the loop below also takes to
        // mean BT.709.
        PictureColour expected;
    } cases[] = {
        {"BT.709", AVCOL_TRC_BT709, AVCOL_PRI_BT709, std::nullopt, {}},
        {"untagged", AVCOL_TRC_UNSPECIFIED, AVCOL_PRI_UNSPECIFIED, std::nullopt, {}},
        {"BT.2020 standard range",
         AVCOL_TRC_BT2020_10,
         AVCOL_PRI_BT2020,
         std::nullopt,
         {Transfer::standard, true, 1000}},
        {"HLG",
         AVCOL_TRC_ARIB_STD_B67,
         AVCOL_PRI_BT2020,
         std::nullopt,
         {Transfer::hlg, true, 1000}},
        {"HLG ignores mastering",
         AVCOL_TRC_ARIB_STD_B67,
         AVCOL_PRI_BT2020,
         4000.0,
         {Transfer::hlg, true, 1000}},
        {"PQ without metadata",
         AVCOL_TRC_SMPTE2084,
         AVCOL_PRI_BT2020,
         std::nullopt,
         {Transfer::pq, true, 1000}},
        {"PQ at 4000", AVCOL_TRC_SMPTE2084, AVCOL_PRI_BT2020, 4000.0, {Transfer::pq, true, 4000}},
        {"PQ below reference white",
         AVCOL_TRC_SMPTE2084,
         AVCOL_PRI_BT2020,
         100.0,
         {Transfer::pq, true, 203}},
        {"PQ with no peak", AVCOL_TRC_SMPTE2084, AVCOL_PRI_BT2020, 0.0, {Transfer::pq, true, 1000}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        Frame frame;
        frame->color_trc = each.transfer;
        frame->color_primaries = each.primaries;
        // Tests presence, not value: the 0.0 row enters here too.
        if (each.masteringPeak) {
            // The side data belongs to the frame and is freed with it, so nothing is released
            // here.
            AVMasteringDisplayMetadata* mastering =
                av_mastering_display_metadata_create_side_data(frame.get());
            ASSERT_NE(mastering, nullptr);
            // Marks the two luminance fields as filled in; the display's primaries stay unset.
            mastering->has_luminance = 1;
            // The cast drops fractions, so peaks in the table must be whole numbers: 4000.0
            // becomes 4000/1.
            mastering->max_luminance = av_make_q(int(*each.masteringPeak), 1);
            mastering->min_luminance = av_make_q(1, 10000);
        }
        const PictureColour colour = PictureColour::of(frame.get());
        EXPECT_EQ(colour, each.expected);
        // Must hold for the first two rows alone; BT.2020 in standard range shares their transfer
        // but not their primaries.
        EXPECT_EQ(colour.isBT709(), each.expected == PictureColour{});
    }
}

// BT.2100 defines HLG and PQ with BT.2020's primaries and matrix alone: where such a picture
// leaves a tag unspecified, it has BT.2020's. Standard range keeps its tags as they are.
TEST(PictureColourTest, HLGAndPQWithATagLeftOutAreBT2020) {
    const struct {
        const char* name;
        AVColorTransferCharacteristic transfer;
        AVColorPrimaries primaries;
        AVColorSpace matrix;
        // Follows the primaries after filling in: HLG with none specified expects true, HLG
        // explicitly tagged BT.709 expects false.
        bool wideGamut;
        // Reserved counts as left out for PQ, whereas standard range stays unspecified even beside
        // BT.2020 primaries.
        int expectedMatrix;
    } cases[] = {
        {"HLG, primaries unspecified", AVCOL_TRC_ARIB_STD_B67, AVCOL_PRI_UNSPECIFIED,
         AVCOL_SPC_BT2020_NCL, true, AVCOL_SPC_BT2020_NCL},
        {"PQ, matrix unspecified", AVCOL_TRC_SMPTE2084, AVCOL_PRI_BT2020, AVCOL_SPC_UNSPECIFIED,
         true, AVCOL_SPC_BT2020_NCL},
        {"HLG, both unspecified", AVCOL_TRC_ARIB_STD_B67, AVCOL_PRI_UNSPECIFIED,
         AVCOL_SPC_UNSPECIFIED, true, AVCOL_SPC_BT2020_NCL},
        {"PQ, both reserved", AVCOL_TRC_SMPTE2084, AVCOL_PRI_RESERVED, AVCOL_SPC_RESERVED, true,
         AVCOL_SPC_BT2020_NCL},
        {"HLG tagged BT.709", AVCOL_TRC_ARIB_STD_B67, AVCOL_PRI_BT709, AVCOL_SPC_BT709, false,
         AVCOL_SPC_BT709},
        {"untagged", AVCOL_TRC_UNSPECIFIED, AVCOL_PRI_UNSPECIFIED, AVCOL_SPC_UNSPECIFIED, false,
         AVCOL_SPC_UNSPECIFIED},
        {"BT.709, primaries and matrix unspecified", AVCOL_TRC_BT709, AVCOL_PRI_UNSPECIFIED,
         AVCOL_SPC_UNSPECIFIED, false, AVCOL_SPC_UNSPECIFIED},
        {"BT.2020 standard range, matrix unspecified", AVCOL_TRC_BT2020_10, AVCOL_PRI_BT2020,
         AVCOL_SPC_UNSPECIFIED, true, AVCOL_SPC_UNSPECIFIED},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        Frame frame;
        frame->color_trc = each.transfer;
        frame->color_primaries = each.primaries;
        frame->colorspace = each.matrix;
        EXPECT_EQ(PictureColour::of(frame.get()).wideGamut, each.wideGamut);
        // Asked of the frame itself, since the matrix is worked out separately from the
        // PictureColour above.
        EXPECT_EQ(PictureColour::matrixOf(frame.get()), each.expectedMatrix);
    }
}

} // namespace
} // namespace tavrin
