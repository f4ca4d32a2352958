#pragma once

#include "media/ffmpeg/CodecContext.h"
#include "media/ffmpeg/FormatContext.h"
#include "media/ffmpeg/Frame.h"
#include "media/ffmpeg/FrameTolerance.h"
#include "media/ffmpeg/NonReferencePackets.h"
#include "media/ffmpeg/Packet.h"
#include "media/ffmpeg/PacketLookahead.h"
#include "media/ffmpeg/RecentFrames.h"
#include "media/ffmpeg/ScaleContext.h"
#include "media/ffmpeg/VideoTrackInfo.h"

#include <QImage>
#include <QString>

#include <climits>
#include <cstdint>
#include <functional>
#include <optional>

struct AVIndexEntry;

namespace tavrin {

// Decodes a movie's picture track at any time: the frame on screen at that moment. Reading
// forward in order decodes each frame once and never seeks; a jump back, or forward past a
// key frame, seeks to the key frame before the target, and pictures that end before it are
// decoded only if others refer to them. One thread at a time.
class VideoFrameSource {
public:
    static constexpr std::int64_t kAnyPictureSize = INT64_MAX;

    // decoderThreads 0 lets FFmpeg use every core (best for reading in order); a small
    // count answers sooner after a seek. Pictures of more than frameThreadedPixels pixels
    // are decoded by slice threads only, which hold no pictures of their own. Throws
    // MediaError: cannotOpen for a file we do not accept, noVideo without a picture track,
    // decodeFailed when it cannot be decoded.
    explicit VideoFrameSource(const QString& path, int decoderThreads = 0,
                              std::int64_t frameThreadedPixels = kAnyPictureSize);
    // With the decoder's threading chosen by the caller, whatever the picture size.
    VideoFrameSource(const QString& path, int decoderThreads, CodecContext::Threading threading);

    const VideoTrackInfo& track() const { return track_; }

    // What the caller asks for after a picture. `jump`: nothing near it, so decoding stops
    // right after the packet that holds it and the decoder hands out what it has; the
    // pictures that would follow are never decoded, and the next call seeks. Worth it
    // before a seek the caller knows it will make. Only a picture that starts inside the
    // window, by the moment asked for, can be told by its packet; any other is decoded as
    // with `readOn`.
    enum class Then { readOn, jump };

    // The last frame that starts at or before `seconds` (the first frame for earlier
    // times, the last for times past the end), in its stored orientation. With a tolerance,
    // any frame starting within it will do, and the cheapest one is taken (the next one
    // decoded, or a key frame): stills need not decode up to the exact moment. Valid until
    // the next call. Throws MediaError (decodeFailed) when the track gives no frame at all.
    const AVFrame* frameAt(double seconds, FrameTolerance tolerance = {}, Then then = Then::readOn);
    // When the frame last returned starts, in seconds.
    double frameTime() const;
    // frameAt converted to `size` (stored orientation) with the track's colour matrix and
    // range; the same frame and size a second time costs nothing.
    QImage imageAt(double seconds, QSize size,
                   QImage::Format format = QImage::Format_ARGB32_Premultiplied,
                   FrameTolerance tolerance = {}, Then then = Then::readOn);

    // How often the source has sought so far, and how many pictures it has handed to the
    // decoder, for tests and benchmarks.
    int seekCount() const { return seekCount_; }
    int decodedCount() const { return decodedCount_; }
    // Whether frame threads decode pictures side by side, for tests.
    bool framesThreaded() const;

    // Keeps the last `count` pictures handed out, so that asking again for one of them
    // (stepping back a little) needs no seek. Each costs a decoded picture's memory.
    void keepRecentFrames(int count) { recent_.setCapacity(count); }
    // When the last key frame at or before `seconds` shows, from the file's index; nothing
    // when the file has no index. Reaching any time after it needs no earlier picture.
    std::optional<double> keyFrameTime(double seconds) const;

private:
    static constexpr std::int64_t kNoSkipping = INT64_MIN;

    using ThreadingChoice = std::function<CodecContext::Threading(const VideoTrackInfo&)>;
    VideoFrameSource(const QString& path, int decoderThreads, const ThreadingChoice& choose);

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
    // The picture frameAt() hands out, and when it starts.
    const AVFrame* show(const AVFrame* frame, std::int64_t start);
    // Keeps the current frame among the recent ones before it is replaced.
    void rememberCurrent();
    // The index entry of the last key frame showing at or before `timestamp`, or null.
    const AVIndexEntry* keyFrameEntry(std::int64_t timestamp) const;
    // How much later a key frame shows than the index's decoding time says.
    std::int64_t reorderDelay() const;
    std::int64_t streamStart() const;
    // Whether reaching the window from the decoded position is cheaper by seeking.
    bool shouldSeek(std::int64_t position, const Window& window) const;
    // Seeks to the key frame that shows at or before seekPoint, trying earlier while the
    // first frame decoded starts after acceptUpTo.
    void seekTo(std::int64_t seekPoint, std::int64_t acceptUpTo);
    // Where to seek instead when the seek to seekTarget reached a key frame that shows after
    // acceptUpTo: the key frame before it, from the index. Nothing when there is none.
    std::optional<std::int64_t> keyFrameBeforeLanding(std::int64_t seekTarget,
                                                      std::int64_t acceptUpTo);
    bool decodeNext(Frame& frame);
    void sendNextPacket();
    // For a `jump` request: which packet holds its answer, so reading ends after it.
    void findWhereReadingEnds();
    // How many packets may come before a picture in decoding order yet show after it.
    int reorderLimit() const;
    void advanceTo(const Window& window);
    std::int64_t startOf(const Frame& frame) const;

    FormatContext file_;
    VideoTrackInfo track_;
    CodecContext decoder_;
    NonReferencePackets nonReference_;
    PacketLookahead packets_;
    Packet packet_;
    Frame current_;
    Frame next_;
    bool atStart_ = true;
    bool hasCurrent_ = false;
    bool hasNext_ = false;
    bool decoderDrained_ = false;
    bool demuxerDrained_ = false;
    int seekCount_ = 0;
    int decodedCount_ = 0;
    // Packets of pictures ending before this are decoded only if others refer to them.
    std::int64_t skipBefore_ = kNoSkipping;
    RecentFrames recent_;
    // A `jump` request's window, and the packet time of the picture that answers it once
    // known; decoding was cut short after it.
    std::optional<Window> finishing_;
    std::optional<std::int64_t> finishAt_;
    bool cutShort_ = false;
    std::int64_t shownStart_ = 0;
    bool hasShown_ = false;

    ScaleContext scaler_;
    QImage convertedImage_;
    std::int64_t convertedStart_ = 0;
    bool hasConverted_ = false;
};

} // namespace tavrin
