#pragma once

struct AVFrame;

namespace tavrin {

// How a decoded picture's colours are encoded, as far as showing them in BT.709 goes: its
// transfer function, whether its primaries are BT.2020's, and for PQ the peak its
// mastering display showed. Pictures in BT.709 (or untagged) need nothing more than their
// Y'CbCr matrix; the others are mapped into BT.709 standard dynamic range. BT.2100 defines
// HLG and PQ with BT.2020's primaries and matrix alone, so those are what such a picture
// that leaves its primaries or matrix unspecified has.
struct PictureColour {
    enum class Transfer { standard, hlg, pq };

    // BT.2408's reference white, where standard-range white lands.
    static constexpr double kReferenceWhiteNits = 203;
    // HLG's nominal peak (the BT.2100 system at 1000 cd/m²), and PQ's when the stream does
    // not say what its mastering display showed.
    static constexpr double kNominalPeakNits = 1000;

    Transfer transfer = Transfer::standard;
    bool wideGamut = false;
    // The brightest light the picture holds, in cd/m² (PQ, HLG); unused for standard range.
    double peakNits = kNominalPeakNits;

    // Whether the picture shows right with its Y'CbCr matrix alone.
    bool isBT709() const { return transfer == Transfer::standard && !wideGamut; }

    static PictureColour of(const AVFrame* frame);
    // The picture's Y'CbCr matrix as an AVColorSpace: its tag, or where that is unspecified
    // (or says nothing usable for Y'CbCr), BT.2020 non-constant luminance for HLG and PQ and
    // AVCOL_SPC_UNSPECIFIED for the others, whose matrix the caller guesses.
    static int matrixOf(const AVFrame* frame);
    // Gives `to` the colour description of `from`: its tags and its mastering display.
    static void copy(const AVFrame* from, AVFrame* to);

    friend bool operator==(const PictureColour&, const PictureColour&) = default;
};

} // namespace tavrin
