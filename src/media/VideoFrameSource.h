#pragma once

#include "media/CodecContext.h"
#include "media/FormatContext.h"
#include "media/Frame.h"
#include "media/FrameTolerance.h"
#include "media/Packet.h"
#include "media/ScaleContext.h"
#include "media/VideoTrackInfo.h"

#include <QImage>
#include <QString>

#include <climits>
#include <cstdint>

namespace tavrin {

// Decodes a movie's picture track at any time: the frame on screen at that moment. Reading
// forward in order decodes each frame once and never seeks; a jump back, or forward past a
// key frame, seeks to the key frame before the target, and pictures that end before it are
// decoded only if others refer to them. One thread at a time.
class VideoFrameSource {
public:
    // decoderThreads 0 lets FFmpeg use every core (best for reading in order); a small
    // count answers sooner after a seek. Throws MediaError: cannotOpen for a file we do not
    // accept, noVideo without a picture track, decodeFailed when it cannot be decoded.
    explicit VideoFrameSource(const QString& path, int decoderThreads = 0);

    const VideoTrackInfo& track() const { return track_; }

    // The last frame that starts at or before `seconds` (the first frame for earlier
    // times, the last for times past the end), in its stored orientation. With a tolerance,
    // any frame starting within it will do, and the cheapest one is taken (the next one
    // decoded, or a key frame): stills need not decode up to the exact moment. Valid until
    // the next call. Throws MediaError (decodeFailed) when the track gives no frame at all.
    const AVFrame* frameAt(double seconds, FrameTolerance tolerance = {});
    // When the frame last returned starts, in seconds.
    double frameTime() const;
    // frameAt converted to `size` (stored orientation) with the track's colour matrix and
    // range; the same frame and size a second time costs nothing.
    QImage imageAt(double seconds, QSize size,
                   QImage::Format format = QImage::Format_ARGB32_Premultiplied,
                   FrameTolerance tolerance = {});

    // How often the source has sought so far, for tests and benchmarks.
    int seekCount() const { return seekCount_; }

private:
    static constexpr std::int64_t kNoSkipping = INT64_MIN;

    std::int64_t toTimestamp(double seconds) const;
    // The moment asked for and the accepted frame starts around it, in stream ticks.
    struct Window {
        std::int64_t target;
        std::int64_t earliest;
        std::int64_t latest;
    };
    Window windowOf(double seconds, FrameTolerance tolerance) const;
    // Whether the current frame is an answer for the window.
    bool answers(const Window& window) const;
    // How much later a key frame shows than the index's decoding time says.
    std::int64_t reorderDelay() const;
    std::int64_t streamStart() const;
    // Whether reaching the window from the decoded position is cheaper by seeking.
    bool shouldSeek(std::int64_t position, const Window& window) const;
    // Seeks to the key frame that shows at or before seekPoint, trying earlier while the
    // first frame decoded starts after acceptUpTo.
    void seekTo(std::int64_t seekPoint, std::int64_t acceptUpTo);
    bool decodeNext(Frame& frame);
    void advanceTo(const Window& window);
    std::int64_t startOf(const Frame& frame) const;

    FormatContext file_;
    VideoTrackInfo track_;
    CodecContext decoder_;
    Packet packet_;
    Frame current_;
    Frame next_;
    bool atStart_ = true;
    bool hasCurrent_ = false;
    bool hasNext_ = false;
    bool decoderDrained_ = false;
    bool demuxerDrained_ = false;
    int seekCount_ = 0;
    // Packets of pictures ending before this are decoded only if others refer to them.
    std::int64_t skipBefore_ = kNoSkipping;

    ScaleContext scaler_;
    QImage convertedImage_;
    std::int64_t convertedStart_ = 0;
    bool hasConverted_ = false;
};

} // namespace tavrin
