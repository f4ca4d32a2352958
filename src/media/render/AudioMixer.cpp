/*
 * Mixes the audio tracks of a composition into one float buffer, window by window. read() clears
 * the window, lets addTrack() add each track's overlapping segments, then clamps the sum and
 * advances position_. Each track keeps its open source reader between calls, so consecutive reads
 * go on decoding where the last one stopped.
 */
#include "media/render/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

std::int64_t frameAt(const MediaTime& time) {
    return time.convertedTo(AudioMixer::kSampleRate).value();
}

} // namespace

AudioMixer::AudioMixer(BuiltComposition composition) : composition_(std::move(composition)) {
    totalFrames_ = std::max<std::int64_t>(0, std::llround(composition_.duration * kSampleRate));
    if (!composition_.composition)
        return;
    for (const CompositionTrack* track : composition_.composition->tracksOfType(MediaType::audio)) {
        TrackReader reader;
        reader.track = track;
        if (composition_.audioMix)
            reader.volume = composition_.audioMix->volumeFor(track->trackID).value_or(1.0f);
        tracks_.push_back(std::move(reader));
    }
}

// Only position_ moves; addTrack() notices the jump later, when a track's next frame no longer
// matches. NaN and infinity go to the start.
void AudioMixer::seek(double seconds) {
    const double clamped = std::isfinite(seconds) ? seconds : 0;
    position_ = std::clamp<std::int64_t>(std::llround(clamped * kSampleRate), 0, totalFrames_);
}

int AudioMixer::read(float* interleaved, int frames) {
    // With 100 frames left, a request for 512 yields 100, and the rest of the caller's buffer
    // stays untouched. `frames` must not be negative.
    const int count =
        static_cast<int>(std::clamp<std::int64_t>(totalFrames_ - position_, 0, frames));
    std::fill(interleaved, interleaved + static_cast<std::ptrdiff_t>(count) * kChannels, 0.0f);
    for (TrackReader& track : tracks_)
        addTrack(track, interleaved, count);
    // Clamped after all tracks are in: 0.8 + 0.7 - 0.6 gives 0.9, where clamping after each track
    // would give 0.4.
    std::for_each(interleaved, interleaved + static_cast<std::ptrdiff_t>(count) * kChannels,
                  [](float& sample) { sample = std::clamp(sample, -1.0f, 1.0f); });
    position_ += count;
    return count;
}

// Adds the track's sound over [position, position + frames) at its volume.
void AudioMixer::addTrack(TrackReader& track, float* interleaved, int frames) {
    const std::int64_t windowStart = position_;
    const std::int64_t windowEnd = position_ + frames;
    for (const CompositionSegment& segment : track.track->segments) {
        const std::int64_t segmentStart = frameAt(segment.target.start);
        const std::int64_t from = std::max(windowStart, segmentStart);
        const std::int64_t to = std::min(windowEnd, frameAt(segment.target.end()));
        if (from >= to)
            continue;
        // A new reader is opened only for another segment or after a jump. Entering a segment
        // 22050 frames past its start opens the source 0.5 s after sourceStart.
        if (track.segment != &segment || track.next != from || !track.reader) {
            track.reader = std::make_unique<AudioSourceReader>(
                segment.source, segment.sourceStart + MediaTime(from - segmentStart, kSampleRate));
            track.segment = &segment;
        }
        const int wanted = static_cast<int>(to - from);
        scratch_.resize(static_cast<std::size_t>(wanted) * kChannels);
        const int got = track.reader->read(scratch_.data(), wanted);
        float* target = interleaved + (from - windowStart) * kChannels;
        for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(got) * kChannels; ++i)
            target[i] += scratch_[static_cast<std::size_t>(i)] * track.volume;
        // Set to `to` even if the source ran short: the gap stays silent, and the next read
        // doesn't reopen the source.
        track.next = to;
    }
}

} // namespace tavrin
