#include "media/ffmpeg/VideoFrameSource.h"

#include "media/ffmpeg/MediaError.h"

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

CodecContext::Threading threadingFor(const VideoTrackInfo& track,
                                     std::int64_t frameThreadedPixels) {
    const std::int64_t pixels = std::int64_t(track.naturalWidth) * track.naturalHeight;
    return pixels > frameThreadedPixels ? CodecContext::Threading::slices
                                        : CodecContext::Threading::frames;
}

} // namespace

VideoFrameSource::VideoFrameSource(const QString& path, int decoderThreads,
                                   std::int64_t frameThreadedPixels)
    : VideoFrameSource(path, decoderThreads, [frameThreadedPixels](const VideoTrackInfo& track) {
          return threadingFor(track, frameThreadedPixels);
      }) {}

VideoFrameSource::VideoFrameSource(const QString& path, int decoderThreads,
                                   CodecContext::Threading threading)
    : VideoFrameSource(path, decoderThreads,
                       [threading](const VideoTrackInfo&) { return threading; }) {}

VideoFrameSource::VideoFrameSource(const QString& path, int decoderThreads,
                                   const ThreadingChoice& choose)
    : file_(FormatContext::openFile(path)), track_(videoTrackOf(file_)),
      decoder_(CodecContext::openDecoder(file_.stream(track_.streamIndex), decoderThreads,
                                         choose(track_))),
      nonReference_(file_.stream(track_.streamIndex)->codecpar), packets_(file_) {
    file_.keepOnlyStreams(track_.streamIndex);
}

bool VideoFrameSource::framesThreaded() const {
    return decoder_->active_thread_type & FF_THREAD_FRAME;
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
    if (!hasShown_)
        return 0;
    return shownStart_ * av_q2d(file_.stream(track_.streamIndex)->time_base);
}

const AVFrame* VideoFrameSource::show(const AVFrame* frame, std::int64_t start) {
    shownStart_ = start;
    hasShown_ = true;
    return frame;
}

void VideoFrameSource::rememberCurrent() {
    if (!hasCurrent_ || recent_.capacity() == 0 || current_->pkt_duration <= 0)
        return;
    const std::int64_t start = startOf(current_);
    // Its own length, cut short where the next picture already shows.
    std::int64_t end = start + current_->pkt_duration;
    if (hasNext_ && !cutShort_)
        end = std::min(end, startOf(next_));
    recent_.remember(current_.get(), start, end);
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
    if (start > window.target || cutShort_)
        return false; // after it, or what follows it was never decoded
    // Before the window: right only when it is still on screen at the target.
    if (hasNext_)
        return startOf(next_) > window.target;
    if (current_->pkt_duration > 0)
        return start + current_->pkt_duration > window.target;
    return decoderDrained_;
}

const AVFrame* VideoFrameSource::frameAt(double seconds, FrameTolerance tolerance, Then then) {
    const Window window = windowOf(seconds, tolerance);
    if (answers(window))
        return show(current_.get(), startOf(current_));
    if (const auto recent = recent_.showing(window.target))
        return show(recent->frame, recent->start);
    skipBefore_ = window.earliest;
    if (then == Then::jump)
        finishing_ = window;
    // A fresh source reads from the start of the file without seeking.
    const bool positioned = (hasCurrent_ && !cutShort_) || atStart_;
    const std::int64_t position = hasCurrent_ ? startOf(current_) : streamStart();
    // With room after the target, a key frame just after it does as well as one before.
    if (!positioned || window.target < position || shouldSeek(position, window))
        seekTo(window.latest, window.latest);
    atStart_ = false;
    advanceTo(window);
    skipBefore_ = kNoSkipping;
    finishing_.reset();
    finishAt_.reset();
    if (!hasCurrent_)
        throw MediaError(MediaError::Kind::decodeFailed, QStringLiteral("no picture decoded"));
    return show(current_.get(), startOf(current_));
}

QImage VideoFrameSource::imageAt(double seconds, QSize size, QImage::Format format,
                                 FrameTolerance tolerance, Then then) {
    const AVFrame* frame = frameAt(seconds, tolerance, then);
    const std::int64_t start = shownStart_;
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

const AVIndexEntry* VideoFrameSource::keyFrameEntry(std::int64_t timestamp) const {
    // The index holds decoding times; seeking goes by presentation times, which reordered
    // pictures shift by the delay of the first one.
    AVStream* stream = file_.stream(track_.streamIndex);
    const int entry =
        av_index_search_timestamp(stream, timestamp - reorderDelay(), AVSEEK_FLAG_BACKWARD);
    return entry >= 0 ? avformat_index_get_entry(stream, entry) : nullptr;
}

std::optional<double> VideoFrameSource::keyFrameTime(double seconds) const {
    const AVIndexEntry* keyFrame = keyFrameEntry(std::max(toTimestamp(seconds), streamStart()));
    if (!keyFrame)
        return std::nullopt;
    return (keyFrame->timestamp + reorderDelay()) *
           av_q2d(file_.stream(track_.streamIndex)->time_base);
}

bool VideoFrameSource::shouldSeek(std::int64_t position, const Window& window) const {
    if (window.earliest - position <= toTimestamp(kShortHopSeconds))
        return false;
    if (const AVIndexEntry* keyFrame = keyFrameEntry(window.latest))
        return keyFrame->timestamp + reorderDelay() > position;
    return window.earliest - position > toTimestamp(kForwardDecodeSeconds);
}

void VideoFrameSource::seekTo(std::int64_t seekPoint, std::int64_t acceptUpTo) {
    const std::int64_t start = streamStart();
    std::int64_t seekTarget = seekPoint;
    std::int64_t backoff = toTimestamp(kSeekBackoffSeconds);
    for (;;) {
        ++seekCount_;
        rememberCurrent();
        file_.seekBackward(track_.streamIndex, seekTarget);
        packets_.clear();
        decoder_.flush();
        hasCurrent_ = hasNext_ = false;
        decoderDrained_ = demuxerDrained_ = cutShort_ = false;
        finishAt_.reset();
        if (const auto earlier = keyFrameBeforeLanding(seekTarget, acceptUpTo)) {
            seekTarget = *earlier;
            continue;
        }
        if (!decodeNext(next_))
            return;
        hasNext_ = true;
        if (startOf(next_) <= acceptUpTo || seekTarget <= start)
            return;
        seekTarget = std::max(start, seekTarget - backoff);
        backoff *= 2;
    }
}

std::optional<std::int64_t> VideoFrameSource::keyFrameBeforeLanding(std::int64_t seekTarget,
                                                                    std::int64_t acceptUpTo) {
    // The index places a key frame by its decoding time. In an open GOP the pictures that
    // follow a key frame in decoding order may show before it and refer to the GOP before:
    // the key frame shows later than its place suggests, and those pictures cannot be
    // decoded from it. Its packet tells, before anything is decoded.
    const AVPacket* first = packets_.peek();
    if (!first || !(first->flags & AV_PKT_FLAG_KEY) || first->pts == AV_NOPTS_VALUE ||
        first->pts <= acceptUpTo)
        return std::nullopt;
    const AVIndexEntry* landed = keyFrameEntry(seekTarget);
    if (!landed || landed->timestamp != first->dts)
        return std::nullopt; // not where the index says: decoding shows where it is
    AVStream* stream = file_.stream(track_.streamIndex);
    const int before =
        av_index_search_timestamp(stream, landed->timestamp - 1, AVSEEK_FLAG_BACKWARD);
    if (before < 0)
        return std::nullopt;
    return avformat_index_get_entry(stream, before)->timestamp + reorderDelay();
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
        } else {
            sendNextPacket();
        }
    }
    return false;
}

void VideoFrameSource::sendNextPacket() {
    // Before reading: the packet about to be read is among those looked at.
    findWhereReadingEnds();
    if (!packets_.read(packet_)) {
        demuxerDrained_ = true;
        decoder_.sendPacket(nullptr);
        return;
    }
    // Pictures that end before the wanted moment are never shown: the decoder may leave
    // out those no other picture refers to, or need not see them at all.
    const bool unseen = packet_->pts != AV_NOPTS_VALUE && packet_->duration > 0 &&
                        packet_->pts + packet_->duration <= skipBefore_;
    if (unseen && nonReference_.isNonReference(packet_.get()))
        return;
    decoder_->skip_frame = unseen ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
    decoder_.sendPacket(packet_.get());
    ++decodedCount_;
    if (finishAt_ && packet_->pts == *finishAt_) {
        // The decoder hands out what it holds, the answer included.
        cutShort_ = demuxerDrained_ = true;
        decoder_.sendPacket(nullptr);
    }
}

int VideoFrameSource::reorderLimit() const {
    // The decoder knows the stream's reordering from its parameters; B-frames in pairs
    // are common enough to assume when it does not say.
    constexpr int kLeastReorder = 2;
    return std::max(decoder_->has_b_frames, kLeastReorder);
}

void VideoFrameSource::findWhereReadingEnds() {
    if (!finishing_ || finishAt_)
        return;
    // The answer is the first picture shown in the window; only one that starts by the
    // target is sure to be it (else a picture on screen from before may be).
    finishAt_ = packets_.firstShownFrom(finishing_->earliest, reorderLimit());
    if (!finishAt_ || *finishAt_ > finishing_->target) {
        finishing_.reset();
        finishAt_.reset();
    }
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
        rememberCurrent();
        std::swap(current_, next_);
        hasCurrent_ = true;
        hasNext_ = false;
    }
}

} // namespace tavrin
