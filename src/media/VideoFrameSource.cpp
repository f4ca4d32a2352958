#include "media/VideoFrameSource.h"

#include "media/MediaError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <utility>

namespace tavrin {

namespace {

// Hops forward this short are decoded through even across a key frame: the next frames
// are already in the decoder, and reading on in order must never seek.
constexpr double kShortHopSeconds = 0.25;
// Without a key-frame index, decoding forward up to this far beats seeking.
constexpr double kForwardDecodeSeconds = 2.0;
// When a seek lands after the target (reordered frames), the next try starts this much
// earlier, doubling each time.
constexpr double kSeekBackoffSeconds = 1.0;
// Absorbs the rounding of a time that is an exact frame boundary in seconds.
constexpr double kTickTolerance = 1e-6;
constexpr double kLargestTicks = 1e15;

VideoTrackInfo videoTrackOf(const FormatContext& file) {
    const int index = file.firstVideoStream();
    if (index < 0)
        throw MediaError(MediaError::Kind::noVideo, QStringLiteral("no picture track"));
    return VideoTrackInfo::fromStream(file.stream(index), index);
}

} // namespace

VideoFrameSource::VideoFrameSource(const QString& path, int decoderThreads)
    : file_(FormatContext::openFile(path)), track_(videoTrackOf(file_)),
      decoder_(CodecContext::openDecoder(file_.stream(track_.streamIndex), decoderThreads)) {
    file_.keepOnlyStreams(track_.streamIndex);
}

std::int64_t VideoFrameSource::toTimestamp(double seconds) const {
    const AVRational base = file_.stream(track_.streamIndex)->time_base;
    double ticks = seconds * base.den / base.num;
    if (!std::isfinite(ticks))
        ticks = ticks > 0 ? kLargestTicks : 0;
    return static_cast<std::int64_t>(
        std::floor(std::clamp(ticks, -kLargestTicks, kLargestTicks) + kTickTolerance));
}

std::int64_t VideoFrameSource::startOf(const Frame& frame) const {
    if (frame->best_effort_timestamp != AV_NOPTS_VALUE)
        return frame->best_effort_timestamp;
    return frame->pts != AV_NOPTS_VALUE ? frame->pts : 0;
}

double VideoFrameSource::frameTime() const {
    if (!hasCurrent_)
        return 0;
    return startOf(current_) * av_q2d(file_.stream(track_.streamIndex)->time_base);
}

std::int64_t VideoFrameSource::streamStart() const {
    const AVStream* stream = file_.stream(track_.streamIndex);
    return stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
}

VideoFrameSource::Window VideoFrameSource::windowOf(double seconds,
                                                    FrameTolerance tolerance) const {
    Window window;
    window.target = std::max(toTimestamp(seconds), streamStart());
    window.earliest = tolerance.before > 0 ? std::clamp(toTimestamp(seconds - tolerance.before),
                                                        streamStart(), window.target)
                                           : window.target;
    window.latest = tolerance.after > 0
                        ? std::max(toTimestamp(seconds + tolerance.after), window.target)
                        : window.target;
    return window;
}

bool VideoFrameSource::answers(const Window& window) const {
    if (!hasCurrent_)
        return false;
    const std::int64_t start = startOf(current_);
    if (start >= window.earliest && start <= window.latest)
        return true; // inside the accepted window (or exactly at the target)
    if (start > window.target)
        return false;
    // Before the window: right only when it is still on screen at the target.
    if (hasNext_)
        return startOf(next_) > window.target;
    if (current_->pkt_duration > 0)
        return start + current_->pkt_duration > window.target;
    return decoderDrained_;
}

const AVFrame* VideoFrameSource::frameAt(double seconds, FrameTolerance tolerance) {
    const Window window = windowOf(seconds, tolerance);
    if (answers(window))
        return current_.get();
    skipBefore_ = window.earliest;
    // A fresh source reads from the start of the file without seeking.
    const bool positioned = hasCurrent_ || atStart_;
    const std::int64_t position = hasCurrent_ ? startOf(current_) : streamStart();
    // With room after the target, a key frame just after it does as well as one before.
    if (!positioned || window.target < position || shouldSeek(position, window))
        seekTo(window.latest, window.latest);
    atStart_ = false;
    advanceTo(window);
    skipBefore_ = kNoSkipping;
    if (!hasCurrent_)
        throw MediaError(MediaError::Kind::decodeFailed, QStringLiteral("no picture decoded"));
    return current_.get();
}

QImage VideoFrameSource::imageAt(double seconds, QSize size, QImage::Format format,
                                 FrameTolerance tolerance) {
    const AVFrame* frame = frameAt(seconds, tolerance);
    const std::int64_t start = startOf(current_);
    if (hasConverted_ && convertedStart_ == start && convertedImage_.size() == size &&
        convertedImage_.format() == format)
        return convertedImage_;
    convertedImage_ = scaler_.toImage(frame, size, format);
    convertedStart_ = start;
    hasConverted_ = true;
    return convertedImage_;
}

std::int64_t VideoFrameSource::reorderDelay() const {
    AVStream* stream = file_.stream(track_.streamIndex);
    const AVIndexEntry* first = avformat_index_get_entry(stream, 0);
    return first ? std::max<std::int64_t>(0, streamStart() - first->timestamp) : 0;
}

bool VideoFrameSource::shouldSeek(std::int64_t position, const Window& window) const {
    if (window.earliest - position <= toTimestamp(kShortHopSeconds))
        return false;
    // The index holds decoding times; seeking goes by presentation times, which reordered
    // pictures shift by the delay of the first one.
    AVStream* stream = file_.stream(track_.streamIndex);
    const std::int64_t delay = reorderDelay();
    const int entry =
        av_index_search_timestamp(stream, window.latest - delay, AVSEEK_FLAG_BACKWARD);
    if (entry >= 0) {
        const AVIndexEntry* keyFrame = avformat_index_get_entry(stream, entry);
        return keyFrame && keyFrame->timestamp + delay > position;
    }
    return window.earliest - position > toTimestamp(kForwardDecodeSeconds);
}

void VideoFrameSource::seekTo(std::int64_t seekPoint, std::int64_t acceptUpTo) {
    const std::int64_t start = streamStart();
    std::int64_t seekTarget = seekPoint;
    std::int64_t backoff = toTimestamp(kSeekBackoffSeconds);
    for (;;) {
        ++seekCount_;
        file_.seekBackward(track_.streamIndex, seekTarget);
        decoder_.flush();
        hasCurrent_ = hasNext_ = false;
        decoderDrained_ = demuxerDrained_ = false;
        if (!decodeNext(next_))
            return;
        hasNext_ = true;
        if (startOf(next_) <= acceptUpTo || seekTarget <= start)
            return;
        seekTarget = std::max(start, seekTarget - backoff);
        backoff *= 2;
    }
}

bool VideoFrameSource::decodeNext(Frame& frame) {
    while (!decoderDrained_) {
        switch (decoder_.receiveFrame(frame)) {
        case CodecContext::Result::ready:
            return true;
        case CodecContext::Result::finished:
            decoderDrained_ = true;
            return false;
        case CodecContext::Result::needsInput:
            break;
        }
        if (demuxerDrained_) {
            // Draining was already asked for; a decoder that still wants input is done.
            decoderDrained_ = true;
        } else if (file_.readPacket(packet_)) {
            // Pictures that end before the wanted moment are never shown: the decoder may
            // leave out those no other picture refers to.
            const bool unseen = packet_->pts != AV_NOPTS_VALUE && packet_->duration > 0 &&
                                packet_->pts + packet_->duration <= skipBefore_;
            decoder_->skip_frame = unseen ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
            decoder_.sendPacket(packet_.get());
        } else {
            demuxerDrained_ = true;
            decoder_.sendPacket(nullptr);
        }
    }
    return false;
}

void VideoFrameSource::advanceTo(const Window& window) {
    for (;;) {
        if (answers(window))
            return;
        if (!hasNext_) {
            if (!decodeNext(next_))
                return;
            hasNext_ = true;
        }
        if (hasCurrent_ && startOf(next_) > window.latest)
            return;
        std::swap(current_, next_);
        hasCurrent_ = true;
        hasNext_ = false;
    }
}

} // namespace tavrin
