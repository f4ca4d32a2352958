#pragma once

#include <QImage>

#include <array>
#include <cstdint>

namespace tavrin {

// A picture boiled down to 16 x 16 grey bytes, row by row, to tell cheaply how much two
// stills differ.
struct GreySignature {
    static constexpr int kSide = 16;
    std::array<std::uint8_t, kSide * kSide> bytes{};

    // The whole picture squeezed to 16 x 16 (aspect not kept, nearest pixel); a null
    // picture gives all zeros.
    static GreySignature of(const QImage& image);
    // The mean absolute difference of the bytes, from 0 to 255.
    double meanDifference(const GreySignature& other) const;
};

} // namespace tavrin
