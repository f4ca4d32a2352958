#include "media/ffmpeg/DecoderMemory.h"

#include "media/ffmpeg/SequenceHeader.h"

extern "C" {
#include <libavcodec/codec_par.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>

namespace tavrin {

namespace {

constexpr int kMostKeptPictures = 16;
// The reader's picture on screen and the next one, which may have left the decoder's own.
constexpr int kHeldByReader = 2;
// Without a level or header: what phones' and cameras' streams keep, references and
// reordering together.
constexpr int kUsualKeptH264 = 4;
constexpr int kUsualKeptHEVC = 6;
constexpr int kUsualKeptOther = 2;
// Decoders pad each picture's rows and columns out to whole blocks and a little more for
// motion that points outside it.
constexpr int kPaddedBlock = 64;
// The motion tables each picture carries, in bytes per stored pixel: H.264 a vector pair
// per 4 x 4 block (0.5 B), HEVC a twelve-byte motion field per 4 x 4 block (0.75 B).
constexpr double kMotionBytesH264 = 0.5;
constexpr double kMotionBytesHEVC = 0.75;
constexpr double kMotionBytesOther = 0.25;

// H.264 table A-1: the decoded picture buffer of each level, in macroblocks.
struct H264Level {
    int level;
    int bufferMacroblocks;
};
constexpr H264Level kH264Levels[] = {
    {9, 396},     {10, 396},    {11, 900},    {12, 2376},   {13, 2376},   {20, 2376},  {21, 4752},
    {22, 8100},   {30, 8100},   {31, 18000},  {32, 20480},  {40, 32768},  {41, 32768}, {42, 34816},
    {50, 110400}, {51, 184320}, {52, 184320}, {60, 696320}, {61, 696320}, {62, 696320}};

// H.265 table A.8: the largest picture of each level, in luma samples.
struct HEVCLevel {
    int level;
    std::int64_t largestPicture;
};
constexpr HEVCLevel kHEVCLevels[] = {
    {30, 36864},     {60, 122880},    {63, 245760},   {90, 552960},   {93, 983040},
    {120, 2228224},  {123, 2228224},  {150, 8912896}, {153, 8912896}, {156, 8912896},
    {180, 35651584}, {183, 35651584}, {186, 35651584}};
// H.265 A.4.2: six pictures at the level's largest size, more for smaller ones.
constexpr int kHEVCBufferAtLargest = 6;

DecoderMemory::Codec codecOf(const AVCodecParameters& parameters) {
    switch (parameters.codec_id) {
    case AV_CODEC_ID_H264:
        return DecoderMemory::Codec::h264;
    case AV_CODEC_ID_HEVC:
        return DecoderMemory::Codec::hevc;
    default:
        return DecoderMemory::Codec::other;
    }
}

// From the stream's pixel format where the demuxer read it, else from the sequence header
// (MP4 streams leave the format unread until a picture is decoded).
int bytesPerSampleOf(const AVCodecParameters& parameters, const SequenceHeader& header) {
    const AVPixFmtDescriptor* format =
        av_pix_fmt_desc_get(static_cast<AVPixelFormat>(parameters.format));
    const int depth = format ? format->comp[0].depth : header.bitDepth.value_or(8);
    return depth > 8 ? 2 : 1;
}

// Whole blocks and a block more.
std::int64_t padded(int side) {
    if (side <= 0)
        return 0;
    return (std::int64_t(side) + 2 * kPaddedBlock - 1) / kPaddedBlock * kPaddedBlock;
}

} // namespace

DecoderMemory::DecoderMemory(Stream stream) : stream_(stream) {}

DecoderMemory DecoderMemory::of(const AVCodecParameters& parameters) {
    const SequenceHeader header = SequenceHeader::of(parameters);
    return DecoderMemory({QSize(parameters.width, parameters.height), codecOf(parameters),
                          bytesPerSampleOf(parameters, header), header.level, header.keptPictures});
}

std::optional<int> DecoderMemory::keptByLevel() const {
    if (!stream_.level || stream_.storedSize.isEmpty())
        return std::nullopt;
    const std::int64_t width = stream_.storedSize.width();
    const std::int64_t height = stream_.storedSize.height();
    if (stream_.codec == Codec::h264) {
        const std::int64_t macroblocks = ((width + 15) / 16) * ((height + 15) / 16);
        for (const H264Level& level : kH264Levels) {
            if (level.level == *stream_.level)
                return int(std::clamp<std::int64_t>(level.bufferMacroblocks / macroblocks, 1,
                                                    kMostKeptPictures));
        }
    }
    if (stream_.codec == Codec::hevc) {
        const std::int64_t samples = width * height;
        for (const HEVCLevel& level : kHEVCLevels) {
            if (level.level != *stream_.level)
                continue;
            if (samples <= level.largestPicture / 4)
                return kMostKeptPictures;
            if (samples <= level.largestPicture / 2)
                return 2 * kHEVCBufferAtLargest;
            if (samples <= level.largestPicture * 3 / 4)
                return kHEVCBufferAtLargest * 4 / 3;
            return kHEVCBufferAtLargest;
        }
    }
    return std::nullopt;
}

int DecoderMemory::keptPictures() const {
    if (stream_.keptPictures)
        return std::clamp(*stream_.keptPictures, 1, kMostKeptPictures);
    if (const auto byLevel = keptByLevel())
        return *byLevel;
    switch (stream_.codec) {
    case Codec::h264:
        return kUsualKeptH264;
    case Codec::hevc:
        return kUsualKeptHEVC;
    case Codec::other:
        break;
    }
    return kUsualKeptOther;
}

std::int64_t DecoderMemory::storedPixels() const {
    return std::int64_t(std::max(stream_.storedSize.width(), 0)) *
           std::max(stream_.storedSize.height(), 0);
}

std::int64_t DecoderMemory::pictureBytes() const {
    const std::int64_t pixels = storedPixels();
    // 4:2:0: a luma plane and two chroma planes of a quarter each.
    const std::int64_t samples =
        padded(stream_.storedSize.width()) * padded(stream_.storedSize.height()) * 3 / 2;
    const double motion = stream_.codec == Codec::h264   ? kMotionBytesH264
                          : stream_.codec == Codec::hevc ? kMotionBytesHEVC
                                                         : kMotionBytesOther;
    return samples * stream_.bytesPerSample + std::int64_t(motion * double(pixels));
}

std::int64_t DecoderMemory::bytes(int frameThreads) const {
    return pictureBytes() * (keptPictures() + std::max(frameThreads, 1) + kHeldByReader);
}

} // namespace tavrin
