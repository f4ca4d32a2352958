#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

struct AVFrame;

namespace tavrin {

// A premultiplied image (a caption) made ready, once, to be laid over 8-bit 4:2:0 BT.709
// frames: what each of its pixels adds to the luma and chroma under it, and how much of
// what is under it shows through. Laying it over a frame then touches only its own
// rectangle, and gives what drawing the image over the RGB picture and converting would,
// up to rounding: "over" is affine, and so is the conversion to Y'CbCr. A chroma sample
// takes the mean of the 2 x 2 pixels it stands for, as 4:2:0 conversion does.
class PlanarOverlay {
public:
    // `image` placed with its top-left pixel at `position` on a frame of `frameSize`; what
    // lies outside the frame is dropped.
    PlanarOverlay(const QImage& image, QPoint position, QSize frameSize);

    // The frame's pixels it covers.
    QRect area() const { return area_; }

    void blendOnto(AVFrame* frame) const;

private:
    QRect area_;
    // In the 2 x 2 samples of the frame's chroma grid that the area touches.
    QRect chromaArea_;
    // Per luma pixel of the area, row by row.
    std::vector<std::int16_t> luma_;
    std::vector<std::uint8_t> alpha_;
    // Per chroma sample: the sums over its pixels inside the area (outside ones count as
    // transparent).
    std::vector<std::int16_t> blue_;
    std::vector<std::int16_t> red_;
    std::vector<std::int16_t> chromaAlpha_;
};

} // namespace tavrin
