/*
 * Reads a frame's colour tags and side data to decide how its colours are encoded, and carries
 * that description from one frame to another. The transfer function is settled first, because
 * missing primaries or a missing matrix are filled in differently for HLG and PQ than for standard
 * range. Tags that are present and usable win over these defaults.
 */
#include "media/ffmpeg/PictureColour.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mastering_display_metadata.h>
}

#include <algorithm>
#include <cstring>

namespace tavrin {

namespace {

// PQ's own ceiling.
constexpr double kLargestPeakNits = 10000;

PictureColour::Transfer transferOf(const AVFrame* frame) {
    switch (frame->color_trc) {
    case AVCOL_TRC_ARIB_STD_B67:
        return PictureColour::Transfer::hlg;
    case AVCOL_TRC_SMPTE2084:
        return PictureColour::Transfer::pq;
    default:
        return PictureColour::Transfer::standard;
    }
}

bool isUnspecified(AVColorPrimaries primaries) {
    switch (primaries) {
    case AVCOL_PRI_RESERVED0:
    case AVCOL_PRI_UNSPECIFIED:
    case AVCOL_PRI_RESERVED:
        return true;
    default:
        return false;
    }
}

bool isUnspecified(AVColorSpace matrix) {
    switch (matrix) {
    case AVCOL_SPC_UNSPECIFIED:
    case AVCOL_SPC_RESERVED:
    // The RGB tag means an identity matrix, which cannot convert Y'CbCr, so it counts as no tag.
    case AVCOL_SPC_RGB:
        return true;
    default:
        return false;
    }
}

bool isHighDynamicRange(PictureColour::Transfer transfer) {
    return transfer != PictureColour::Transfer::standard;
}

// The mastering display's peak where the stream gives it, kept between reference white
// (a smaller one would leave no room to roll highlights off) and PQ's ceiling.
double masteringPeak(const AVFrame* frame) {
    const AVFrameSideData* data =
        av_frame_get_side_data(frame, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA);
    if (!data)
        return PictureColour::kNominalPeakNits;
    const auto* mastering = reinterpret_cast<const AVMasteringDisplayMetadata*>(data->data);
    const double peak = mastering->has_luminance ? av_q2d(mastering->max_luminance) : 0;
    // Written as a negation so that NaN, which a 0/0 rational gives, also falls back to the
    // nominal peak.
    if (!(peak > 0))
        return PictureColour::kNominalPeakNits;
    // A stated 4000 stays 4000, while 100 is raised to 203 and 20000 lowered to 10000.
    return std::clamp(peak, PictureColour::kReferenceWhiteNits, kLargestPeakNits);
}

} // namespace

PictureColour PictureColour::of(const AVFrame* frame) {
    PictureColour colour;
    colour.transfer = transferOf(frame);
    // An HLG picture without primaries counts as wide gamut, an untagged standard one does not,
    // and an HLG picture tagged BT.709 keeps its tag's meaning.
    colour.wideGamut =
        frame->color_primaries == AVCOL_PRI_BT2020 ||
        (isHighDynamicRange(colour.transfer) && isUnspecified(frame->color_primaries));
    // HLG keeps the nominal peak even if the frame carries mastering metadata.
    if (colour.transfer == Transfer::pq)
        colour.peakNits = masteringPeak(frame);
    return colour;
}

int PictureColour::matrixOf(const AVFrame* frame) {
    if (!isUnspecified(frame->colorspace))
        return frame->colorspace;
    return isHighDynamicRange(transferOf(frame)) ? AVCOL_SPC_BT2020_NCL : AVCOL_SPC_UNSPECIFIED;
}

void PictureColour::copy(const AVFrame* from, AVFrame* to) {
    to->colorspace = from->colorspace;
    to->color_range = from->color_range;
    to->color_primaries = from->color_primaries;
    to->color_trc = from->color_trc;
    // Removed before the source is looked at, so a reused frame cannot keep the peak of an earlier
    // picture when the source has none.
    av_frame_remove_side_data(to, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA);
    const AVFrameSideData* mastering =
        av_frame_get_side_data(from, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA);
    if (!mastering)
        return;
    AVFrameSideData* copied =
        av_frame_new_side_data(to, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA, mastering->size);
    // If allocation failed, the tags are still copied, and of() uses the nominal peak for PQ.
    if (copied)
        std::memcpy(copied->data, mastering->data, mastering->size);
}

} // namespace tavrin
