#include "media/ffmpeg/SequenceHeader.h"

extern "C" {
#include <libavcodec/codec_par.h>
}

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tavrin {

namespace {

// The avcC record: version 1, profile, compatibility, level, the length size, then the
// count of sequence parameter sets (low five bits) and each set's 16-bit length and bytes.
constexpr int kAvcLevelByte = 3;
constexpr int kAvcSetCountByte = 5;
// The hvcC record: version 1, the general level at byte 12, the array count at byte 22, then
// arrays of one NAL unit type each: type byte, 16-bit count, each unit's 16-bit length.
constexpr int kHevcLevelByte = 12;
// bitDepthLumaMinus8 in the low three bits.
constexpr int kHevcBitDepthByte = 17;
constexpr int kLeastBitDepth = 8;
constexpr int kHevcArrayCountByte = 22;
constexpr int kHevcSequenceParameters = 33;
constexpr int kHevcPictureParameters = 34;
constexpr int kConfigurationVersion = 1;
// H.264 profiles whose sequence parameter set carries chroma format and bit depths.
constexpr int kHighProfiles[] = {100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135};
// No stream keeps more pictures than this (both codecs' limit).
constexpr int kMostKeptPictures = 16;

// Reads a NAL unit's payload bit by bit, the emulation prevention bytes left out.
class BitReader {
public:
    BitReader(const std::uint8_t* data, int size) {
        for (int i = 0; i < size; ++i) {
            if (i >= 2 && data[i] == 3 && data[i - 1] == 0 && data[i - 2] == 0)
                continue;
            bytes_.push_back(data[i]);
        }
    }

    bool failed() const { return failed_; }

    std::uint32_t bits(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value = (value << 1) | bit();
        return value;
    }

    void skip(int count) {
        position_ += std::size_t(count);
        failed_ = failed_ || position_ > bytes_.size() * 8;
    }

    // Exp-Golomb, unsigned.
    std::uint32_t ue() {
        int zeros = 0;
        while (!failed_ && bit() == 0)
            if (++zeros > 31)
                failed_ = true;
        return failed_ ? 0 : (std::uint32_t(1) << zeros) - 1 + bits(zeros);
    }
    std::int32_t se() {
        const std::uint32_t code = ue();
        return code & 1 ? std::int32_t((code + 1) / 2) : -std::int32_t(code / 2);
    }

private:
    std::uint32_t bit() {
        if (position_ >= bytes_.size() * 8) {
            failed_ = true;
            return 0;
        }
        const std::uint32_t value = (bytes_[position_ / 8] >> (7 - position_ % 8)) & 1;
        ++position_;
        return value;
    }

    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
    bool failed_ = false;
};

std::optional<int> checked(const BitReader& reader, std::uint32_t value) {
    if (reader.failed() || value > kMostKeptPictures)
        return std::nullopt;
    return int(value);
}

void skipScalingList(BitReader& reader, int size) {
    // A delta belongs in -128..127, but a crafted header may hold any 32-bit value: the sum
    // is taken in a wider type so that it cannot overflow.
    std::int64_t last = 8;
    std::int64_t next = 8;
    for (int i = 0; i < size && next != 0 && !reader.failed(); ++i) {
        next = (last + reader.se() + 256) % 256;
        last = next == 0 ? last : next;
    }
}

// max_num_ref_frames of an H.264 sequence parameter set (ITU-T H.264 7.3.2.1.1).
std::optional<int> h264ReferenceFrames(BitReader reader) {
    reader.skip(8); // NAL unit header
    const std::uint32_t profile = reader.bits(8);
    reader.skip(16); // constraint flags, level
    reader.ue();     // seq_parameter_set_id
    for (const int high : kHighProfiles) {
        if (int(profile) != high)
            continue;
        const std::uint32_t chromaFormat = reader.ue();
        if (chromaFormat == 3)
            reader.skip(1);
        reader.ue();
        reader.ue();
        reader.skip(1);
        if (reader.bits(1)) { // seq_scaling_matrix_present_flag
            for (int i = 0; i < (chromaFormat == 3 ? 12 : 8); ++i)
                if (reader.bits(1))
                    skipScalingList(reader, i < 6 ? 16 : 64);
        }
    }
    reader.ue(); // log2_max_frame_num_minus4
    const std::uint32_t pictureOrderType = reader.ue();
    if (pictureOrderType == 0) {
        reader.ue();
    } else if (pictureOrderType == 1) {
        reader.skip(1);
        reader.se();
        reader.se();
        const std::uint32_t cycle = reader.ue();
        for (std::uint32_t i = 0; i < cycle && i < 256 && !reader.failed(); ++i)
            reader.se();
    }
    return checked(reader, reader.ue());
}

// sps_max_dec_pic_buffering_minus1 + 1 of the highest sub-layer of an HEVC sequence
// parameter set (ITU-T H.265 7.3.2.2).
std::optional<int> hevcBufferedPictures(BitReader reader) {
    reader.skip(16 + 4); // NAL unit header, sps_video_parameter_set_id
    const int subLayers = int(reader.bits(3));
    reader.skip(1 + 96); // temporal_id_nesting, the general profile, tier and level
    std::vector<bool> profilePresent;
    std::vector<bool> levelPresent;
    for (int i = 0; i < subLayers; ++i) {
        profilePresent.push_back(reader.bits(1));
        levelPresent.push_back(reader.bits(1));
    }
    if (subLayers > 0)
        reader.skip(2 * (8 - subLayers));
    for (int i = 0; i < subLayers; ++i)
        reader.skip((profilePresent[i] ? 88 : 0) + (levelPresent[i] ? 8 : 0));
    reader.ue(); // sps_seq_parameter_set_id
    if (reader.ue() == 3)
        reader.skip(1);
    reader.ue(); // width
    reader.ue(); // height
    if (reader.bits(1)) {
        for (int i = 0; i < 4; ++i)
            reader.ue();
    }
    reader.ue(); // bit depths and the picture order count's size
    reader.ue();
    reader.ue();
    const bool perSubLayer = reader.bits(1);
    std::uint32_t buffered = 0;
    for (int i = perSubLayer ? 0 : subLayers; i <= subLayers && !reader.failed(); ++i) {
        buffered = reader.ue() + 1;
        reader.ue();
        reader.ue();
    }
    return checked(reader, buffered);
}

// entropy_coding_sync_enabled_flag of an HEVC picture parameter set (ITU-T H.265 7.3.2.3).
std::optional<bool> hevcWavefrontRows(BitReader reader) {
    reader.skip(16); // NAL unit header
    reader.ue();     // pps_pic_parameter_set_id
    reader.ue();     // pps_seq_parameter_set_id
    // Dependent slices, output flag, extra slice header bits, sign hiding, CABAC init.
    reader.skip(1 + 1 + 3 + 1 + 1);
    reader.ue(); // reference indexes active by default, lists 0 and 1
    reader.ue();
    reader.se();        // init_qp_minus26
    reader.skip(1 + 1); // constrained intra prediction, transform skip
    if (reader.bits(1))
        reader.ue(); // diff_cu_qp_delta_depth
    reader.se();     // Cb and Cr QP offsets
    reader.se();
    // Slice chroma QP offsets, weighted prediction and bi-prediction, transquant bypass,
    // tiles.
    reader.skip(1 + 1 + 1 + 1 + 1);
    const bool wavefronts = reader.bits(1);
    if (reader.failed())
        return std::nullopt;
    return wavefronts;
}

// bit_depth_luma_minus8 + 8 of an H.264 sequence parameter set: 8 unless a high profile's
// set says otherwise.
std::optional<int> h264BitDepth(BitReader reader) {
    reader.skip(8); // NAL unit header
    const std::uint32_t profile = reader.bits(8);
    reader.skip(16); // constraint flags, level
    reader.ue();     // seq_parameter_set_id
    std::uint32_t depth = kLeastBitDepth;
    if (std::find(std::begin(kHighProfiles), std::end(kHighProfiles), int(profile)) !=
        std::end(kHighProfiles)) {
        if (reader.ue() == 3) // chroma_format_idc, then separate_colour_plane_flag
            reader.skip(1);
        depth = reader.ue() + kLeastBitDepth;
    }
    if (reader.failed() || depth > 16)
        return std::nullopt;
    return int(depth);
}

int at(const AVCodecParameters& parameters, int offset) {
    return parameters.extradata[offset];
}

int sixteenBits(const AVCodecParameters& parameters, int offset) {
    return (at(parameters, offset) << 8) | at(parameters, offset + 1);
}

SequenceHeader ofAvc(const AVCodecParameters& parameters) {
    SequenceHeader header;
    const int size = parameters.extradata_size;
    if (size <= kAvcSetCountByte + 2 || at(parameters, 0) != kConfigurationVersion)
        return header;
    header.level = at(parameters, kAvcLevelByte);
    const int length = sixteenBits(parameters, kAvcSetCountByte + 1);
    const int start = kAvcSetCountByte + 3;
    if ((at(parameters, kAvcSetCountByte) & 0x1f) == 0 || start + length > size)
        return header;
    header.bitDepth = h264BitDepth(BitReader(parameters.extradata + start, length));
    const auto frames = h264ReferenceFrames(BitReader(parameters.extradata + start, length));
    if (frames)
        header.keptPictures = *frames + std::max(parameters.video_delay, 0);
    return header;
}

SequenceHeader ofHevc(const AVCodecParameters& parameters) {
    SequenceHeader header;
    const int size = parameters.extradata_size;
    if (size <= kHevcArrayCountByte || at(parameters, 0) != kConfigurationVersion)
        return header;
    header.level = at(parameters, kHevcLevelByte);
    header.bitDepth = (at(parameters, kHevcBitDepthByte) & 0x7) + kLeastBitDepth;
    // Wavefronts only when every picture parameter set has them; one set without them is
    // enough to tell, one that cannot be read leaves it unknown.
    bool sawSequenceSet = false;
    bool sawPictureSet = false;
    bool allRead = true;
    bool anyWithout = false;
    int offset = kHevcArrayCountByte + 1;
    for (int array = 0; array < at(parameters, kHevcArrayCountByte) && offset + 3 <= size;
         ++array) {
        const int type = at(parameters, offset) & 0x3f;
        const int units = sixteenBits(parameters, offset + 1);
        offset += 3;
        for (int unit = 0; unit < units && offset + 2 <= size; ++unit) {
            const int length = sixteenBits(parameters, offset);
            offset += 2;
            if (offset + length > size)
                return header;
            const std::uint8_t* data = parameters.extradata + offset;
            if (type == kHevcSequenceParameters && !sawSequenceSet) {
                header.keptPictures = hevcBufferedPictures(BitReader(data, length));
                sawSequenceSet = true;
            }
            if (type == kHevcPictureParameters) {
                const auto wavefronts = hevcWavefrontRows(BitReader(data, length));
                sawPictureSet = true;
                allRead = allRead && wavefronts.has_value();
                anyWithout = anyWithout || wavefronts == false;
            }
            offset += length;
        }
    }
    if (anyWithout)
        header.wavefrontRows = false;
    else if (sawPictureSet && allRead)
        header.wavefrontRows = true;
    return header;
}

} // namespace

SequenceHeader SequenceHeader::of(const AVCodecParameters& parameters) {
    if (!parameters.extradata)
        return {};
    if (parameters.codec_id == AV_CODEC_ID_H264)
        return ofAvc(parameters);
    if (parameters.codec_id == AV_CODEC_ID_HEVC)
        return ofHevc(parameters);
    return {};
}

} // namespace tavrin
