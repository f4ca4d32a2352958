#pragma once

#include <optional>

struct AVCodecParameters;

namespace tavrin {

// What an H.264 or HEVC stream's sequence parameter set, as MP4 stores it (avcC, hvcC),
// says about the pictures its decoder keeps: the level, how many pictures the decoder
// holds for reference and reordering, and the bits of each sample; for HEVC also how
// its picture parameter sets let a picture's rows be decoded. Empty fields where the stream
// does not say or the header cannot be read; other codecs give nothing at all.
struct SequenceHeader {
    // The level as the codec writes it: 10 x level for H.264 (41 is 4.1), 30 x level for
    // HEVC (153 is 5.1).
    std::optional<int> level;
    // H.264: the reference frames, plus the pictures the container says are reordered;
    // HEVC: the pictures its decoded picture buffer holds at most.
    std::optional<int> keptPictures;
    // The bits of a luma sample (8 for most phones' H.264, 10 for HDR and Main 10 HEVC).
    std::optional<int> bitDepth;
    // HEVC: whether every picture parameter set codes its pictures' rows for wavefront
    // decoding (entropy_coding_sync_enabled_flag), which lets slice threads decode the rows
    // of one picture side by side.
    std::optional<bool> wavefrontRows;

    static SequenceHeader of(const AVCodecParameters& parameters);
};

} // namespace tavrin
