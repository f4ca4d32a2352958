#include "media/export/ExportJob.h"
#include "media/export/ExportMemoryPlan.h"
#include "media/ffmpeg/FormatContext.h"
#include "media/ffmpeg/SequenceHeader.h"
#include "media/support/ColourBars.h"
#include "media/support/CutComposition.h"
#include "media/support/FixtureFolder.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

namespace tavrin {
namespace {

using Codec = DecoderMemory::Codec;
using Decoding = ExportMemoryPlan::Decoding;
using Encoding = ExportMemoryPlan::Encoding;
using Threading = CodecContext::Threading;

const QSize kFrame(1080, 1920);
constexpr std::int64_t kMegabyte = 1024 * 1024;

// Recordings as phones and cameras make them, with what their headers say they keep.
const DecoderMemory kHD({{1920, 1080}, Codec::h264, 1, 40, 6});
const DecoderMemory kPortrait({{1440, 1920}, Codec::h264, 1, 50, 6});
const DecoderMemory kQHD({{2560, 1440}, Codec::h264, 1, 50, 6});
const DecoderMemory kUHD({{3840, 2160}, Codec::hevc, 1, 153, 5});
// HDR phone recordings: 10 bits a sample.
const DecoderMemory kUHDMain10({{3840, 2160}, Codec::hevc, 2, 153, 5});
const DecoderMemory kSmall({{1280, 720}, Codec::h264, 1, 31, 6});

// A cut of one recording, named after it.
ExportMemoryPlan::Cut cut(const QString& path, const DecoderMemory& memory) {
    return {{path, memory}};
}

const Decoding kFrameThreads{2, Threading::frames};
const Decoding kSliceThreads{4, Threading::slices};
const Encoding kMost{6, 10, 2, 3};
const Encoding kLeast{2, 3, 0, 0, false, true};

// Each recording's decoder gets the threading its own cost allows; the encoder gets what
// fits beside the costliest moment, and never less than the least.
TEST(ExportMemoryPlanTest, ChoosesThreadsFromWhatTheDecodersCost) {
    const struct {
        const char* name;
        QList<ExportMemoryPlan::Cut> cuts;
        int cutsAtOnce;
        QMap<QString, Decoding> decodings;
        int encoderThreads;
        QString parameters;
    } cases[] = {
        {"1080p",
         {cut("a", kHD), cut("b", kHD), cut("c", kHD)},
         1,
         {{"a", kFrameThreads}, {"b", kFrameThreads}, {"c", kFrameThreads}},
         6,
         "rc-lookahead=10:lookahead-threads=3"},
        {"1440 x 1920",
         {cut("a", kPortrait)},
         1,
         {{"a", kFrameThreads}},
         5,
         "rc-lookahead=10:lookahead-threads=3"},
        {"2560 x 1440",
         {cut("a", kQHD)},
         1,
         {{"a", kFrameThreads}},
         5,
         "rc-lookahead=8:lookahead-threads=3"},
        {"2160p HEVC", {cut("a", kUHD)}, 1, {{"a", kSliceThreads}}, 2, "rc-lookahead=5"},
        // Nothing else fits beside its decoder.
        {"2160p HEVC, 10 bits",
         {cut("a", kUHDMain10)},
         1,
         {{"a", kSliceThreads}},
         2,
         "rc-lookahead=3:b-pyramid=none:sliced-threads=1"},
        // The 1080p cuts keep their decoders' frame threads beside a larger one.
        {"a 1440 x 1920 cut between 1080p ones",
         {cut("a", kHD), cut("b", kPortrait), cut("c", kHD)},
         1,
         {{"a", kFrameThreads}, {"b", kFrameThreads}, {"c", kFrameThreads}},
         5,
         "rc-lookahead=10:lookahead-threads=3"},
        {"a 2160p cut between 1080p ones",
         {cut("a", kHD), cut("b", kUHD), cut("c", kHD)},
         1,
         {{"a", kFrameThreads}, {"b", kSliceThreads}, {"c", kFrameThreads}},
         2,
         "rc-lookahead=5"},
        // A cross-fade draws both recordings at once.
        {"a cross-fade between two 1080p recordings",
         {cut("a", kHD), {{"a", kHD}, {"b", kHD}}, cut("b", kHD)},
         1,
         {{"a", kFrameThreads}, {"b", kFrameThreads}},
         3,
         "rc-lookahead=10:lookahead-threads=3"},
        // Two cuts drawn at once, each by a decoder of its own.
        {"720p, two cuts at once",
         {cut("a", kSmall), cut("b", kSmall), cut("a", kSmall)},
         2,
         {{"a", kFrameThreads}, {"b", kFrameThreads}},
         6,
         "rc-lookahead=10:lookahead-threads=3"},
        {"no recordings", {}, 1, {}, 6, "rc-lookahead=10:lookahead-threads=3"},
        {"more than fits",
         {{{"a", kUHD}, {"b", kUHD}}},
         2,
         {{"a", kSliceThreads}},
         2,
         "rc-lookahead=3:b-pyramid=none:sliced-threads=1"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const ExportMemoryPlan plan(each.cuts, each.cutsAtOnce, kFrame);
        for (auto decoding = each.decodings.begin(); decoding != each.decodings.end(); ++decoding)
            EXPECT_EQ(plan.decodingOf(decoding.key()), decoding.value())
                << qPrintable(decoding.key());
        EXPECT_EQ(plan.encoding().threads, each.encoderThreads);
        EXPECT_EQ(plan.encoding().parameters(), each.parameters);
    }
}

// The costliest moment is what the decoders open together cost: one cut's recordings, or
// as many consecutive cuts as are drawn at once.
TEST(ExportMemoryPlanTest, WeighsTheDecodersOpenAtOnce) {
    const std::int64_t hd = kHD.bytes(2);
    const std::int64_t portrait = kPortrait.bytes(2);
    const QList<ExportMemoryPlan::Cut> cuts{cut("a", kHD), cut("b", kPortrait), cut("c", kHD)};
    EXPECT_EQ(ExportMemoryPlan(cuts, 1, kFrame).peakDecoderBytes(), portrait);
    EXPECT_EQ(ExportMemoryPlan(cuts, 2, kFrame).peakDecoderBytes(), hd + portrait);
    EXPECT_EQ(ExportMemoryPlan(cuts, 3, kFrame).peakDecoderBytes(), 2 * hd + portrait);
    const QList<ExportMemoryPlan::Cut> fade{cut("a", kHD), {{"a", kHD}, {"c", kHD}}, cut("c", kHD)};
    EXPECT_EQ(ExportMemoryPlan(fade, 1, kFrame).peakDecoderBytes(), 2 * hd);
    EXPECT_EQ(ExportMemoryPlan(fade, 2, kFrame).peakDecoderBytes(), 3 * hd);
}

// The encoder's settings, most memory first, each costing less than the one before, and the
// most of them beside a 1080p decoder within the 400 MB the whole export may hold.
TEST(ExportMemoryPlanTest, EncoderCostsFallWithItsThreadsAndLookahead) {
    const std::int64_t most = ExportMemoryPlan::encoderBytes(kMost, kFrame);
    EXPECT_GT(most, ExportMemoryPlan::encoderBytes({5, 10, 2, 3}, kFrame));
    EXPECT_GT(ExportMemoryPlan::encoderBytes({3, 10, 2, 3}, kFrame),
              ExportMemoryPlan::encoderBytes({2, 5, 2, 0}, kFrame));
    EXPECT_GT(ExportMemoryPlan::encoderBytes({2, 5, 2, 0}, kFrame),
              ExportMemoryPlan::encoderBytes(kLeast, kFrame));
    EXPECT_GT(ExportMemoryPlan::encoderBytes(kLeast, kFrame), 0);
    // Slice threads share their pictures: two cost what one frame thread does.
    EXPECT_EQ(ExportMemoryPlan::encoderBytes(kLeast, kFrame),
              ExportMemoryPlan::encoderBytes({1, 3, 0, 0, false}, kFrame));
    EXPECT_LT(most + kHD.bytes(2), 400 * kMegabyte);
    // A smaller picture costs less.
    EXPECT_LT(ExportMemoryPlan::encoderBytes(kMost, QSize(720, 1280)), most);
    EXPECT_EQ((Encoding{2, 5, 2, 0}).allParameters(),
              QStringLiteral("rc-lookahead=5:sync-lookahead=2"));
    // Without the pyramid, no B-frame serves as a reference: x264 writes other pictures.
    EXPECT_EQ(kLeast.allParameters(),
              QStringLiteral("rc-lookahead=3:b-pyramid=none:sliced-threads=1:sync-lookahead=0"));
}

// HDR phone recordings store 10 bits a sample, in two bytes. Counted so, a 1080p Main 10
// recording leaves the encoder less room than an 8-bit one, and the plan stays within the
// bound (with the 155 MiB it keeps for all else).
TEST(ExportMemoryPlanTest, CountsTenBitRecordingsAtTwoBytesASample) {
    fixtures::FixtureFolder folder;
    const QString path = folder.path(QStringLiteral("main10.mp4"));
    if (!fixtures::writeTenBitBars(path, QStringLiteral("libx265"), QSize(1920, 1080)))
        GTEST_SKIP() << "the ffmpeg tool is not installed";
    const FormatContext file = FormatContext::openFile(path);
    const AVCodecParameters& parameters = *file.stream(file.firstVideoStream())->codecpar;
    const SequenceHeader header = SequenceHeader::of(parameters);
    const DecoderMemory tenBit({{1920, 1080}, Codec::hevc, 2, header.level, header.keptPictures});
    EXPECT_EQ(DecoderMemory::of(parameters).pictureBytes(), tenBit.pictureBytes());

    const ExportMemoryPlan plan =
        ExportJob::memoryPlanFor(fixtures::composeCuts({{path, 0, 0.1, FramingMode::fill}}));
    const Decoding decoding = plan.decodingOf(path);
    const std::int64_t decoder =
        tenBit.bytes(decoding.threading == Threading::frames ? decoding.threads : 1);
    EXPECT_EQ(plan.peakDecoderBytes(), decoder);
    EXPECT_LE(decoder + ExportMemoryPlan::encoderBytes(plan.encoding(), kFrame) + 155 * kMegabyte,
              400 * kMegabyte);
}

} // namespace
} // namespace tavrin
