#pragma once

#include <QColor>

#include <cstdint>

namespace tavrin {

// A colour as the export's frames store it: ITU-R BT.709 Y'CbCr in the limited (video)
// range, luma 16 ... 235, chroma 16 ... 240 about 128.
struct YCbCrColour {
    std::uint8_t y = 16;
    std::uint8_t cb = 128;
    std::uint8_t cr = 128;

    static YCbCrColour fromRGB(const QColor& colour);

    // What a premultiplied R'G'B' sample (0 ... 255 each) adds to the luma and chroma of
    // whatever lies under it, in 1/16 steps: luma 0 ... 219 x 16, chroma -112 ... 112 x 16.
    // Y'CbCr is an affine map of R'G'B', so blending in either gives the same picture.
    struct Contribution {
        int y;
        int cb;
        int cr;
    };
    static Contribution contributionOf(int red, int green, int blue);
    static constexpr int kContributionScale = 16;
};

} // namespace tavrin
