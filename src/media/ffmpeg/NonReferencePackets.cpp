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

// HEVC NAL unit types (ITU-T H.265 table 7-1). Below kHevcFirstNonPicture they hold
// slices; of those up to kHevcLastSubLayerNonReference, the even ones are pictures no other
// picture of their sub-layer refers to.
constexpr int kHevcLastSubLayerNonReference = 14;
constexpr int kHevcFirstNonPicture = 32;
constexpr int kHevcAccessUnitDelimiter = 35;
constexpr int kHevcFillerData = 38;
constexpr int kHevcPrefixSEI = 39;
constexpr int kHevcSuffixSEI = 40;
// Types left to applications, such as Dolby Vision's per-picture metadata.
constexpr int kHevcFirstUnspecified = 48;
constexpr int kHevcHeaderBytes = 2;

// The avcC box: version 1, then the length prefix size minus one in the low bits of byte 4.
constexpr int kConfigurationVersion = 1;
constexpr int kLengthSizeByte = 4;
// The hvcC box: version 1; byte 21 holds the temporal sub-layer count (bits 3 to 5, 0 when
// unknown) and the length prefix size minus one (bits 0 and 1).
constexpr int kHevcLengthSizeByte = 21;
constexpr int kHevcConfigurationBytes = 23;

bool isParameterSet(int type) {
    return type == kSequenceParameters || type == kPictureParameters ||
           type == kSequenceExtension || type == kSubsetSequenceParameters;
}

bool isHevcIncidental(int type) {
    return type == kHevcAccessUnitDelimiter || type == kHevcFillerData || type == kHevcPrefixSEI ||
           type == kHevcSuffixSEI || type >= kHevcFirstUnspecified;
}

} // namespace

NonReferencePackets::NonReferencePackets(const AVCodecParameters* parameters) {
    const std::uint8_t* configuration = parameters->extradata;
    const int size = parameters->extradata_size;
    if (parameters->codec_id == AV_CODEC_ID_H264 && size > kLengthSizeByte &&
        configuration[0] == kConfigurationVersion) {
        lengthSize_ = (configuration[kLengthSizeByte] & 0x03) + 1;
        return;
    }
    if (parameters->codec_id != AV_CODEC_ID_HEVC || size < kHevcConfigurationBytes ||
        configuration[0] != kConfigurationVersion)
        return; // Annex B start codes, or another codec
    const int temporalLayers = (configuration[kHevcLengthSizeByte] >> 3) & 0x07;
    if (temporalLayers == 0)
        return; // which pictures higher sub-layers refer to is unknown
    hevc_ = true;
    highestTemporalId_ = temporalLayers - 1;
    lengthSize_ = (configuration[kHevcLengthSizeByte] & 0x03) + 1;
}

NonReferencePackets::Unit NonReferencePackets::h264Unit(const unsigned char* header,
                                                        long long) const {
    const int type = header[0] & 0x1f;
    const int referenceIdc = (header[0] >> 5) & 0x03;
    if (isParameterSet(type))
        return Unit::needed;
    if (type >= kFirstSlice && type <= kLastSlice)
        return referenceIdc == 0 ? Unit::unreferencedSlice : Unit::needed;
    return Unit::incidental;
}

NonReferencePackets::Unit NonReferencePackets::hevcUnit(const unsigned char* header,
                                                        long long length) const {
    if (length < kHevcHeaderBytes)
        return Unit::needed;
    const int type = (header[0] >> 1) & 0x3f;
    const int layer = ((header[0] & 0x01) << 5) | (header[1] >> 3);
    const int temporalId = (header[1] & 0x07) - 1;
    if (type >= kHevcFirstNonPicture)
        return isHevcIncidental(type) ? Unit::incidental : Unit::needed;
    const bool subLayerNonReference = type <= kHevcLastSubLayerNonReference && type % 2 == 0;
    return subLayerNonReference && layer == 0 && temporalId == highestTemporalId_
               ? Unit::unreferencedSlice
               : Unit::needed;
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
        switch (hevc_ ? hevcUnit(data, length) : h264Unit(data, length)) {
        case Unit::needed:
            return false;
        case Unit::unreferencedSlice:
            sawSlice = true;
            break;
        case Unit::incidental:
            break;
        }
        data += length;
        left -= length;
    }
    return sawSlice && left == 0;
}

} // namespace tavrin
