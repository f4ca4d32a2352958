#pragma once

struct AVCodecParameters;
struct AVPacket;

namespace tavrin {

// Tells the packets of pictures no other picture refers to, where the packet itself says
// so: H.264 and HEVC stored as in MP4 (length-prefixed NAL units), whose slices carry
// nal_ref_idc (H.264) or a non-reference NAL unit type (HEVC). Such a picture that nobody
// will see can stay out of the decoder entirely; handed in with skip_frame instead, it
// would still take its turn on a decoder thread and hold up the pictures queued behind it.
// Other codecs answer "unknown" and are skipped by the decoder as before.
class NonReferencePackets {
public:
    explicit NonReferencePackets(const AVCodecParameters* parameters);

    // True only when the packet holds one picture that is never referred to, and no
    // parameter sets or other units that later pictures need.
    bool isNonReference(const AVPacket* packet) const;

private:
    // What one NAL unit says about the picture in the packet.
    enum class Unit { unreferencedSlice, needed, incidental };
    Unit h264Unit(const unsigned char* header, long long length) const;
    Unit hevcUnit(const unsigned char* header, long long length) const;

    bool hevc_ = false;
    // Bytes in each NAL unit's length prefix; 0 when packets cannot be read this way.
    int lengthSize_ = 0;
    // HEVC: the highest temporal sub-layer. A non-reference picture below it may still be
    // referred to by pictures of higher sub-layers.
    int highestTemporalId_ = 0;
};

} // namespace tavrin
