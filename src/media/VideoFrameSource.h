#pragma once

#include "media/CodecContext.h"
#include "media/FormatContext.h"
#include "media/Frame.h"
#include "media/Packet.h"
#include "media/ScaleContext.h"
#include "media/VideoTrackInfo.h"

#include <QImage>
#include <QString>

#include <cstdint>

namespace tavrin {

// Decodes a movie's picture track at any time: the frame on screen at that moment. Reading
// forward in order decodes each frame once and never seeks; a jump back, or forward past a
// key frame, seeks to the key frame before the target. One thread at a time.
class VideoFrameSource {
public:
    // Throws MediaError: cannotOpen for a file we do not accept, noVideo without a
    // picture track, decodeFailed when the track cannot be decoded.
    explicit VideoFrameSource(const QString& path);

    const VideoTrackInfo& track() const { return track_; }

    // The last frame that starts at or before `seconds` (the first frame for earlier
    // times, the last for times past the end), in its stored orientation. Valid until the
    // next call. Throws MediaError (decodeFailed) when the track gives no frame at all.
    const AVFrame* frameAt(double seconds);
    // When the frame last returned starts, in seconds.
    double frameTime() const;
    // frameAt converted to `size` (stored orientation) with the track's colour matrix and
    // range; the same frame and size a second time costs nothing.
    QImage imageAt(double seconds, QSize size,
                   QImage::Format format = QImage::Format_ARGB32_Premultiplied);

    // How often the source has sought so far, for tests and benchmarks.
    int seekCount() const { return seekCount_; }

private:
    std::int64_t toTimestamp(double seconds) const;
    std::int64_t streamStart() const;
    // Whether jumping from the decoded position to the target is cheaper by seeking.
    bool shouldSeek(std::int64_t position, std::int64_t target) const;
    void seekTo(std::int64_t target);
    bool decodeNext(Frame& frame);
    void advanceTo(std::int64_t target);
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

    ScaleContext scaler_;
    QImage convertedImage_;
    std::int64_t convertedStart_ = 0;
    bool hasConverted_ = false;
};

} // namespace tavrin
