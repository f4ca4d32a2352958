#pragma once

#include "media/ffmpeg/PictureColour.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tavrin {

// The mapping of one recording's colours into BT.709 standard range, made once as tables
// so that each pixel costs a few look-ups and one 3 x 3 matrix. Per pixel: each component
// to light through the source's transfer function (HLG's with the BT.2100 system gamma on
// the scene's luminance, display light at a 1000 cd/m² peak), the BT.2020 primaries
// into BT.709's, colours outside BT.709 desaturated toward their own luminance until they
// fit (their hue and luminance kept), then the tone curve on the brightest component
// (neutral: all three scaled alike), then BT.1886's inverse to 8-bit code values.
// Reference white (203 cd/m²) is light 1 throughout.
class ColourMapping {
public:
    explicit ColourMapping(const PictureColour& colour);

    const PictureColour& colour() const { return colour_; }

    // One row of 16-bit full-range R'G'B' in the source's primaries and transfer into
    // 8-bit B, G, R, A bytes (A opaque) in BT.709. Eight pixels at a time where the
    // processor has AVX2, with the same bytes as one at a time.
    void mapRow(const std::uint16_t* red, const std::uint16_t* green, const std::uint16_t* blue,
                std::uint8_t* bgra, int width) const;

private:
    // Code values to light, in steps of 16 of the 16-bit input.
    static constexpr int kLightEntries = (1 << 12) + 1;

    PictureColour colour_;
    std::array<float, kLightEntries> light_{};
    bool hasSystemGamma_ = false;
    // By light, in steps of equal ratio: HLG's system gain by scene luminance, the tone
    // curve's gain by the brightest component, the 8-bit code value by light.
    std::vector<float> systemGain_;
    std::vector<float> toneGain_;
    // Followed by a few spare bytes: the vector code reads four bytes for each entry.
    std::vector<std::uint8_t> code_;
    std::array<float, 9> primaries_{};
    bool vectorised_ = false;
};

} // namespace tavrin
