#include "media/ffmpeg/DecoderMemory.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using Codec = DecoderMemory::Codec;
constexpr std::int64_t kMegabyte = 1024 * 1024;

DecoderMemory stream(QSize size, Codec codec, std::optional<int> level,
                     std::optional<int> kept = std::nullopt, int bytesPerSample = 1) {
    return DecoderMemory({size, codec, bytesPerSample, level, kept});
}

// The sequence header's count wins; else the level's buffer at the picture's size (H.264
// table A-1, H.265 A.4.2); else what the codec's streams usually keep.
TEST(DecoderMemoryTest, KeepsWhatTheHeaderOrTheLevelAllows) {
    const struct {
        const char* name;
        DecoderMemory memory;
        int kept;
    } cases[] = {
        {"H.264 header", stream({1920, 1080}, Codec::h264, 40, 6), 6},
        {"H.264 header beyond any level", stream({1920, 1080}, Codec::h264, 40, 40), 16},
        {"H.264 level 4.0 at 1080p", stream({1920, 1080}, Codec::h264, 40), 4},
        {"H.264 level 5.0 at 1440 x 1920", stream({1440, 1920}, Codec::h264, 50), 10},
        {"H.264 level 5.1 at 2160p", stream({3840, 2160}, Codec::h264, 51), 5},
        {"H.264 level too low for its size", stream({3840, 2160}, Codec::h264, 30), 1},
        {"H.264 level 1.0 at QCIF", stream({176, 144}, Codec::h264, 10), 4},
        {"H.264 unknown level", stream({1920, 1080}, Codec::h264, 99), 4},
        {"H.264 no level", stream({1920, 1080}, Codec::h264, std::nullopt), 4},
        {"HEVC level 5.1 at 2160p", stream({3840, 2160}, Codec::hevc, 153), 6},
        {"HEVC level 4.1 at 1080p", stream({1920, 1080}, Codec::hevc, 123), 6},
        {"HEVC level 4.1 at 1440 x 810", stream({1440, 810}, Codec::hevc, 123), 8},
        {"HEVC level 4.1 at 720p", stream({1280, 720}, Codec::hevc, 123), 12},
        {"HEVC level 5.1 at 1080p", stream({1920, 1080}, Codec::hevc, 153), 16},
        {"HEVC no level", stream({3840, 2160}, Codec::hevc, std::nullopt), 6},
        {"MPEG-4 Visual", stream({640, 480}, Codec::other, std::nullopt), 2},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(each.memory.keptPictures(), each.kept);
    }
}

// What a decoder of the recordings phones and cameras make costs, in MiB, with two frame
// threads and with slice threads: the figures the export's plan weighs against the encoder.
TEST(DecoderMemoryTest, CostsItsKeptPicturesAndThreads) {
    const struct {
        const char* name;
        DecoderMemory memory;
        std::int64_t twoFrameThreads;
        std::int64_t slices;
    } cases[] = {
        // x264's streams keep four reference frames and reorder two.
        {"1080p H.264", stream({1920, 1080}, Codec::h264, 40, 6), 42, 38},
        {"1440 x 1920 H.264", stream({1440, 1920}, Codec::h264, 50, 6), 56, 51},
        {"2560 x 1440 H.264", stream({2560, 1440}, Codec::h264, 50, 6), 75, 67},
        {"2160p H.264 by its level", stream({3840, 2160}, Codec::h264, 51), 148, 131},
        {"2160p HEVC", stream({3840, 2160}, Codec::hevc, 153, 5), 165, 147},
        {"2160p HEVC, 10 bits", stream({3840, 2160}, Codec::hevc, 153, 5, 2), 278, 247},
        {"480p MPEG-4 Visual", stream({640, 480}, Codec::other, std::nullopt), 3, 3},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(each.memory.bytes(2) / kMegabyte, each.twoFrameThreads);
        EXPECT_EQ(each.memory.bytes(1) / kMegabyte, each.slices);
        // Each further frame thread holds one more picture.
        EXPECT_EQ(each.memory.bytes(3) - each.memory.bytes(2), each.memory.pictureBytes());
    }
}

TEST(DecoderMemoryTest, AnEmptyStreamCostsNothing) {
    EXPECT_EQ(stream({}, Codec::h264, 40).bytes(2), 0);
    EXPECT_EQ(stream({-4, 2}, Codec::hevc, std::nullopt).pictureBytes(), 0);
}

} // namespace
} // namespace tavrin
