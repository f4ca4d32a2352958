#include "media/export/ExportMemoryPlan.h"

#include <algorithm>

namespace tavrin {

namespace {

constexpr std::int64_t kMegabyte = 1024 * 1024;
// The whole export stays under 400 MB. Besides the decoders and the encoder it holds the
// libraries, the sound, the pictures drawn ahead and the drawing's buffers: the bench's
// exports of 1080p, 1440 x 1920 and 2560 x 1440 H.264 and of 2160p HEVC peaked 144-157 MB
// above what the estimates below give their decoders and encoder; with 155, each of them
// stays under the bound with the settings it is given.
constexpr std::int64_t kBound = 400 * kMegabyte;
constexpr std::int64_t kEverythingElse = 155 * kMegabyte;
// What x264 holds, in pictures of the exported size, as measured on the bench at 1080 x
// 1920: a frame thread keeps its reconstructed picture with its half-pel planes and the
// picture it encodes, some 20 MB; each picture the rate control looks ahead, or the buffer
// in front of the lookahead holds, some 7 MB; the lookahead's own thread one picture more.
constexpr double kPicturesPerFrameThread = 6.5;
constexpr double kPicturesPerLookahead = 2.3;
constexpr double kPicturesOfLookaheadThread = 1;
// Without the B-frame pyramid x264 keeps two of its pictures fewer, each with its half-pel
// planes: 23 MB less at 1080 x 1920, measured with the ffmpeg tool.
constexpr double kPicturesOfPyramid = 7;
// Two frame threads decode 1080p well ahead of the encoder; each more holds pictures of its
// own and delays the first picture after an open or a seek by one more.
constexpr int kFrameThreads = 2;
// A decoder that would hold more than this with frame threads gets slice threads instead,
// which share one picture: they decode rows side by side where the stream allows it
// (HEVC's wavefronts, several slices), else leave decoding to one core. Slice threads hold
// no pictures, so there can be more of them: four instead of two took the bench's 2160p
// HEVC export from 1.3 to some 0.7 times the ffmpeg tool's time, for a few MB.
constexpr std::int64_t kMostFrameThreadedBytes = 80 * kMegabyte;
constexpr int kSliceThreads = 4;

// The encoder's settings from the most memory to the least. The first keeps the cores busy
// at 1080p: six frame threads; a buffer of two pictures in front of x264's lookahead, which
// then works beside the caller (some 15 % less time; what x264 writes is the same whatever
// the buffer); its frame-type decisions on three threads instead of x264's two (some 10 %
// less time at the same quality: 46.09 dB PSNR either way on the bench's timeline). Fewer
// frame threads follow, and a rate control that looks fewer frames ahead. The buffer stays
// to the last but one: beside a 2160p decoder, a lookahead on the caller's thread made the
// export some 17 % slower than a rate control that looks 5 frames ahead instead of 8
// (46.44 dB PSNR instead of 46.49 on the bench's 2160p timeline).
//
// The last is for what nothing else fits beside, such as a 2160p 10-bit recording, whose
// decoder alone holds some 210 MB: two slice threads, which share each picture (x264 then
// looks ahead on the caller's thread), a rate control that looks 3 frames ahead, and
// B-frames that no picture refers to (20 MB less, for some 10 % more of x264's time). The
// bench's 2160p HLG export then peaks at some 380 MiB instead of 453. On 1080 x 1920
// footage at 10 Mbit/s its pictures have 45.75 dB PSNR against 45.80 for the row before;
// one frame thread instead of the two slices holds 5 MB less but encodes some 60 % slower.
constexpr ExportMemoryPlan::Encoding kEncodings[] = {
    {6, 10, 2, 3}, {5, 10, 2, 3}, {5, 8, 2, 3}, {4, 10, 2, 3},
    {3, 10, 2, 3}, {2, 8, 2, 0},  {2, 5, 2, 0}, {2, 3, 0, 0, false, true}};

std::int64_t pictureBytes(QSize frameSize) {
    return std::int64_t(frameSize.width()) * frameSize.height() * 3 / 2;
}

} // namespace

QString ExportMemoryPlan::Encoding::parameters() const {
    QString text = QStringLiteral("rc-lookahead=%1").arg(rateControlLookahead);
    if (lookaheadThreads > 0)
        text += QStringLiteral(":lookahead-threads=%1").arg(lookaheadThreads);
    if (!pyramid)
        text += QStringLiteral(":b-pyramid=none");
    if (sliced)
        text += QStringLiteral(":sliced-threads=1");
    return text;
}

QString ExportMemoryPlan::Encoding::allParameters() const {
    return parameters() + QStringLiteral(":sync-lookahead=%1").arg(lookaheadBuffer);
}

std::int64_t ExportMemoryPlan::encoderBytes(const Encoding& encoding, QSize frameSize) {
    return std::int64_t(
        double(pictureBytes(frameSize)) *
        (kPicturesPerFrameThread * (encoding.sliced ? 1 : encoding.threads) +
         kPicturesPerLookahead * (encoding.rateControlLookahead + encoding.lookaheadBuffer) +
         (encoding.lookaheadBuffer > 0 ? kPicturesOfLookaheadThread : 0) -
         (encoding.pyramid ? 0 : kPicturesOfPyramid)));
}

ExportMemoryPlan::Decoding ExportMemoryPlan::decodingFor(const DecoderMemory& memory) {
    if (memory.bytes(kFrameThreads) <= kMostFrameThreadedBytes)
        return {kFrameThreads, CodecContext::Threading::frames};
    return {kSliceThreads, CodecContext::Threading::slices};
}

ExportMemoryPlan::ExportMemoryPlan(const QList<Cut>& cuts, int cutsAtOnce, QSize frameSize)
    : cutsAtOnce_(std::max(cutsAtOnce, 1)) {
    QList<std::int64_t> cutBytes;
    for (const Cut& cut : cuts) {
        std::int64_t bytes = 0;
        for (const auto& [path, memory] : cut) {
            const Decoding decoding = decodingFor(memory);
            decodings_.insert(path, decoding);
            bytes += memory.bytes(
                decoding.threading == CodecContext::Threading::frames ? decoding.threads : 1);
        }
        cutBytes.push_back(bytes);
    }
    const qsizetype together = cutsAtOnce_;
    for (qsizetype first = 0; first < cutBytes.size(); ++first) {
        std::int64_t bytes = 0;
        for (qsizetype cut = first; cut < std::min(first + together, cutBytes.size()); ++cut)
            bytes += cutBytes[cut];
        peakDecoderBytes_ = std::max(peakDecoderBytes_, bytes);
    }
    const std::int64_t left = kBound - kEverythingElse - peakDecoderBytes_;
    encoding_ = std::end(kEncodings)[-1];
    for (const Encoding& encoding : kEncodings) {
        if (encoderBytes(encoding, frameSize) <= left) {
            encoding_ = encoding;
            break;
        }
    }
}

ExportMemoryPlan::Decoding ExportMemoryPlan::decodingOf(const QString& path) const {
    return decodings_.value(path, Decoding{});
}

} // namespace tavrin
