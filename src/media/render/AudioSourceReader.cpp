/*
 * Decodes one audio stream of a file from a given time into interleaved float stereo. The
 * constructor opens the file and seeks slightly early; read() then copies from pending_ and calls
 * refill() whenever that is used up. refill() moves packets through decoder and resampler, with
 * start() aligning the first frame to the requested time and take() dropping the surplus. Reading
 * only goes forward, so another position needs a new reader.
 */
#include "media/render/AudioSourceReader.h"

#include "media/ffmpeg/MediaError.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavrin {

namespace {

// Seeking this much early lets the decoder settle (AAC overlaps its frames) before the
// first sample that is kept.
constexpr double kPreRollSeconds = 0.1;

// The track's own index counts only if it names an audio stream; otherwise the first audio stream
// is used, and a file without one throws.
int audioStreamOf(const FormatContext& file, const SourceTrack& track) {
    if (track.streamIndex >= 0 && track.streamIndex < file.streamCount() &&
        file.stream(track.streamIndex)->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
        return track.streamIndex;
    const int first = file.firstAudioStream();
    if (first < 0)
        throw MediaError(MediaError::Kind::decodeFailed, QStringLiteral("no audio stream"));
    return first;
}

} // namespace

AudioSourceReader::AudioSourceReader(const SourceTrack& track, const MediaTime& from)
    : file_(FormatContext::openFile(track.filePath)), streamIndex_(audioStreamOf(file_, track)),
      decoder_(CodecContext::openDecoder(file_.stream(streamIndex_), 1)),
      resampler_(kChannels, kSampleRate, AV_SAMPLE_FMT_FLT), from_(from.seconds()) {
    file_.keepOnlyStreams(streamIndex_);
    const AVStream* stream = file_.stream(streamIndex_);
    const double start =
        stream->start_time != AV_NOPTS_VALUE ? stream->start_time * av_q2d(stream->time_base) : 0;
    const double seekSeconds = from_ - kPreRollSeconds;
    // Near the start of the stream no seek is needed, and decoding begins at its first packet.
    // Rounding down keeps the target early: 1.9 s in units of 1/1024 s is 1945.6, so 1945.
    if (seekSeconds > start)
        file_.seekBackward(streamIndex_, static_cast<std::int64_t>(
                                             std::floor(seekSeconds / av_q2d(stream->time_base))));
}

int AudioSourceReader::read(float* interleaved, int frames) {
    int written = 0;
    while (written < frames) {
        // pendingStart_ counts floats, not frames. The buffer is emptied only when fully consumed,
        // so refill() always starts with nothing pending.
        if (pendingStart_ >= pending_.size()) {
            pending_.clear();
            pendingStart_ = 0;
            if (!refill())
                break;
            continue;
        }
        const std::size_t available = (pending_.size() - pendingStart_) / kChannels;
        const int count = static_cast<int>(
            std::min<std::size_t>(available, static_cast<std::size_t>(frames - written)));
        std::memcpy(interleaved + static_cast<std::size_t>(written) * kChannels,
                    pending_.data() + pendingStart_,
                    static_cast<std::size_t>(count) * kChannels * sizeof(float));
        pendingStart_ += static_cast<std::size_t>(count) * kChannels;
        written += count;
    }
    return written;
}

// Decodes until some converted sound is pending; false at the end of the stream.
bool AudioSourceReader::refill() {
    while (!finished_) {
        switch (decoder_.receiveFrame(decoded_)) {
        case CodecContext::Result::ready:
            // Must come before the first take(), since it sets how much to skip or puts the
            // leading silence in front.
            if (!started_)
                start(decoded_.get());
            take(converted_, resampler_.convert(decoded_.get(), converted_));
            break;
        case CodecContext::Result::finished:
            finished_ = true;
            // The resampler can still hold samples after the last frame, so it is called once more
            // without input.
            take(converted_, resampler_.convert(nullptr, converted_));
            break;
        case CodecContext::Result::needsInput:
            // A decoder that still wants input after the null packet below will get no more, so
            // this ends the loop.
            if (demuxerDrained_) {
                finished_ = true;
            } else if (file_.readPacket(packet_)) {
                decoder_.sendPacket(packet_.get());
            } else {
                demuxerDrained_ = true;
                decoder_.sendPacket(nullptr);
            }
            break;
        }
        // A frame can leave nothing pending, for instance when it lies wholly before the requested
        // time; decoding then goes on.
        if (pendingStart_ < pending_.size())
            return true;
    }
    return false;
}

// The first decoded frame says how far it lies from `from`: drop what comes before, or
// lead in with silence when the stream starts later.
void AudioSourceReader::start(const AVFrame* first) {
    started_ = true;
    const std::int64_t timestamp =
        first->best_effort_timestamp != AV_NOPTS_VALUE ? first->best_effort_timestamp : first->pts;
    // Without a timestamp the offset is unknown, so the sound is kept from the first decoded
    // sample.
    if (timestamp == AV_NOPTS_VALUE)
        return;
    // For a request at 2 s, a first frame at 1.9 s means 4410 frames to skip, and one at 2.5 s
    // means 22050 frames of silence first.
    const double offset = timestamp * av_q2d(file_.stream(streamIndex_)->time_base) - from_;
    const std::int64_t frames = std::llround(std::abs(offset) * kSampleRate);
    if (offset < 0)
        skip_ = frames;
    else
        pending_.assign(static_cast<std::size_t>(frames) * kChannels, 0.0f);
}

void AudioSourceReader::take(const Frame& converted, int frames) {
    // skip_ is in output frames and can span several calls: 4410 with blocks of 1024 drops four
    // whole blocks and 314 frames of the fifth, keeping 710.
    const std::int64_t dropped = std::min<std::int64_t>(skip_, frames);
    skip_ -= dropped;
    // The packed float format has both channels interleaved in the first plane.
    const auto* samples = reinterpret_cast<const float*>(converted->data[0]);
    if (frames > dropped)
        pending_.insert(pending_.end(), samples + dropped * kChannels,
                        samples + static_cast<std::ptrdiff_t>(frames) * kChannels);
}

} // namespace tavrin
