#include "media/VideoFrameSource.h"

#include "media/MediaError.h"

extern "C" {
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

VideoFrameSource::VideoFrameSource(const QString& path)
    : file_(FormatContext::openFile(path)), track_(videoTrackOf(file_)),
      decoder_(CodecContext::openDecoder(file_.stream(track_.streamIndex))) {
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

const AVFrame* VideoFrameSource::frameAt(double seconds) {
    const std::int64_t target = std::max(toTimestamp(seconds), streamStart());
    if (hasCurrent_ && startOf(current_) <= target &&
        (hasNext_ ? startOf(next_) > target : decoderDrained_))
        return current_.get();
    // A fresh source reads from the start of the file without seeking.
    const bool positioned = hasCurrent_ || atStart_;
    const std::int64_t position = hasCurrent_ ? startOf(current_) : streamStart();
    if (!positioned || target < position || shouldSeek(position, target))
        seekTo(target);
    atStart_ = false;
    advanceTo(target);
    if (!hasCurrent_)
        throw MediaError(MediaError::Kind::decodeFailed, QStringLiteral("no picture decoded"));
    return current_.get();
}

QImage VideoFrameSource::imageAt(double seconds, QSize size, QImage::Format format) {
    const AVFrame* frame = frameAt(seconds);
    const std::int64_t start = startOf(current_);
    if (hasConverted_ && convertedStart_ == start && convertedImage_.size() == size &&
        convertedImage_.format() == format)
        return convertedImage_;
    convertedImage_ = scaler_.toImage(frame, size, format);
    convertedStart_ = start;
    hasConverted_ = true;
    return convertedImage_;
}

bool VideoFrameSource::shouldSeek(std::int64_t position, std::int64_t target) const {
    if (target - position <= toTimestamp(kShortHopSeconds))
        return false;
    AVStream* stream = file_.stream(track_.streamIndex);
    const int entry = av_index_search_timestamp(stream, target, AVSEEK_FLAG_BACKWARD);
    if (entry >= 0) {
        const AVIndexEntry* keyFrame = avformat_index_get_entry(stream, entry);
        return keyFrame && keyFrame->timestamp > position;
    }
    return target - position > toTimestamp(kForwardDecodeSeconds);
}

void VideoFrameSource::seekTo(std::int64_t target) {
    const std::int64_t start = streamStart();
    std::int64_t seekTarget = target;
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
        if (startOf(next_) <= target || seekTarget <= start)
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
            decoder_.sendPacket(packet_.get());
        } else {
            demuxerDrained_ = true;
            decoder_.sendPacket(nullptr);
        }
    }
    return false;
}

void VideoFrameSource::advanceTo(std::int64_t target) {
    for (;;) {
        if (!hasNext_) {
            if (!decodeNext(next_))
                return;
            hasNext_ = true;
        }
        if (hasCurrent_ && startOf(next_) > target)
            return;
        std::swap(current_, next_);
        hasCurrent_ = true;
        hasNext_ = false;
    }
}

} // namespace tavrin
