/*
 * Decodes a file's first sound track into interleaved float samples and hands them out by time. A
 * request pulls packets through the decoder and the resampler into a queue until the queue covers
 * the wanted range or the file ends, then removes what it returns. The front of the queue is frame
 * position_, which each read moves on; a request for an earlier time starts the file over.
 */
#include "media/AudioFileSoundSource.h"

#include "media/MediaError.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {
int soundStreamOf(const FormatContext& file) {
    const int index = file.firstAudioStream();
    if (index < 0)
        throw MediaError(MediaError::Kind::cannotOpen, QStringLiteral("no sound track"));
    return index;
}

// Reports a decoder that fails to open as cannotOpen, whatever kind the error had, and keeps its
// detail.
CodecContext openSoundDecoder(const AVStream* stream) {
    try {
        return CodecContext::openDecoder(stream);
    } catch (const MediaError& error) {
        throw MediaError(MediaError::Kind::cannotOpen, error.detail());
    }
}
} // namespace

AudioFileSoundSource::AudioFileSoundSource(const QString& path)
    : file_(FormatContext::openFile(path)), streamIndex_(soundStreamOf(file_)),
      decoder_(openSoundDecoder(file_.stream(streamIndex_))),
      resampler_(kChannels, kSampleRate, AV_SAMPLE_FMT_FLT) {
    file_.keepOnlyStreams(streamIndex_);
}

std::vector<float> AudioFileSoundSource::samples(double seconds, int frameCount) {
    const auto target = std::max<std::int64_t>(0, std::llround(seconds * kSampleRate));
    if (target < position_)
        rewind();
    // Counted in samples from the front of the queue: with position_ 100, target 150, 20 frames
    // and two channels, (150 + 20 - 100) * 2 = 140.
    const auto wantedEnd = std::size_t(target + frameCount - position_) * kChannels;
    while (decoded_.size() < wantedEnd && decodeMore()) {
    }
    // Skip to the target, then hand out what is there.
    const auto skip = std::min(decoded_.size(), std::size_t(target - position_) * kChannels);
    decoded_.erase(decoded_.begin(), decoded_.begin() + std::ptrdiff_t(skip));
    // Holds past the end of the sound too: the queue is then empty and the read returns no
    // samples.
    position_ = target;
    const auto count = std::min(decoded_.size(), std::size_t(frameCount) * kChannels);
    std::vector<float> out(decoded_.begin(), decoded_.begin() + std::ptrdiff_t(count));
    decoded_.erase(decoded_.begin(), decoded_.begin() + std::ptrdiff_t(count));
    position_ += std::int64_t(count) / kChannels;
    return out;
}

void AudioFileSoundSource::rewind() {
    const AVStream* stream = file_.stream(streamIndex_);
    // A stream's timestamps need not begin at 0, so the seek goes to its own start time.
    const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    file_.seekBackward(streamIndex_, start);
    // The decoder and the resampler may still hold sound from the old place, which would otherwise
    // come out ahead of the first sample.
    decoder_.flush();
    resampler_ = ResampleContext(kChannels, kSampleRate, AV_SAMPLE_FMT_FLT);
    decoded_.clear();
    position_ = 0;
    finished_ = false;
}

bool AudioFileSoundSource::decodeMore() {
    if (finished_)
        return false;
    // At the end of the file a null packet makes the decoder give out the frames it still holds.
    const AVPacket* input = file_.readPacket(packet_) ? packet_.get() : nullptr;
    // A packet that is not taken is offered again once receiving frames has made room.
    while (!decoder_.sendPacket(input))
        receiveFrames();
    receiveFrames();
    // True even when the packet gave no samples, so the caller goes by the queue's size and asks
    // again.
    return true;
}

void AudioFileSoundSource::receiveFrames() {
    for (;;) {
        switch (decoder_.receiveFrame(decodedFrame_)) {
        case CodecContext::Result::ready:
            takeConverted(decodedFrame_.get());
            decodedFrame_.unref();
            continue;
        case CodecContext::Result::finished:
            takeConverted(nullptr); // what the resampler still holds
            finished_ = true;
            return;
        case CodecContext::Result::needsInput:
            return;
        }
    }
}

void AudioFileSoundSource::takeConverted(const AVFrame* input) {
    const int count = resampler_.convert(input, convertedFrame_);
    if (count <= 0)
        return;
    // The format is packed, not planar, so data[0] holds the samples of all channels interleaved.
    const auto* samples = reinterpret_cast<const float*>(convertedFrame_->data[0]);
    decoded_.insert(decoded_.end(), samples, samples + std::ptrdiff_t(count) * kChannels);
}

} // namespace tavrin
