#include "media/ffmpeg/NonReferencePackets.h"

extern "C" {
#include <libavcodec/codec_par.h>
#include <libavcodec/packet.h>
}

#include <cstdint>

namespace tavrin {

namespace {

// H.264 NAL unit types (ITU-T H.264 table 7-1).
constexpr int kFirstSlice = 1; // coded slice of a picture
constexpr int kLastSlice = 5;  // coded slice of an IDR picture
constexpr int kSequenceParameters = 7;
constexpr int kPictureParameters = 8;
constexpr int kSequenceExtension = 13;
constexpr int kSubsetSequenceParameters = 15;

// The avcC box: version 1, then the length prefix size minus one in the low bits of byte 4.
constexpr int kConfigurationVersion = 1;
constexpr int kLengthSizeByte = 4;

bool isParameterSet(int type) {
    return type == kSequenceParameters || type == kPictureParameters ||
           type == kSequenceExtension || type == kSubsetSequenceParameters;
}

} // namespace

NonReferencePackets::NonReferencePackets(const AVCodecParameters* parameters) {
    if (parameters->codec_id != AV_CODEC_ID_H264 || parameters->extradata_size <= kLengthSizeByte ||
        parameters->extradata[0] != kConfigurationVersion)
        return; // Annex B start codes, or not H.264
    lengthSize_ = (parameters->extradata[kLengthSizeByte] & 0x03) + 1;
}

bool NonReferencePackets::isNonReference(const AVPacket* packet) const {
    if (lengthSize_ == 0 || !packet->data)
        return false;
    const std::uint8_t* data = packet->data;
    std::int64_t left = packet->size;
    bool sawSlice = false;
    while (left > lengthSize_) {
        std::int64_t length = 0;
        for (int i = 0; i < lengthSize_; ++i)
            length = (length << 8) | data[i];
        data += lengthSize_;
        left -= lengthSize_;
        if (length <= 0 || length > left)
            return false; // not what we thought it was: leave it to the decoder
        const int header = data[0];
        const int type = header & 0x1f;
        const int referenceIdc = (header >> 5) & 0x03;
        if (isParameterSet(type))
            return false;
        if (type >= kFirstSlice && type <= kLastSlice) {
            if (referenceIdc != 0)
                return false;
            sawSlice = true;
        }
        data += length;
        left -= length;
    }
    return sawSlice && left == 0;
}

} // namespace tavrin
