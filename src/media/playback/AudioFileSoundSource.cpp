/*
 * Hands out a file's sound block by block, keeping one reader for as long as each request begins
 * where the last one ended.
 */
#include "media/playback/AudioFileSoundSource.h"

#include "media/ffmpeg/MediaError.h"
#include "media/import/ProbingSourceLoader.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {
LoadedAudioTrack soundTrackOf(const QString& path) {
    auto track = ProbingSourceLoader().loadAudio(path, {});
    if (!track)
        throw MediaError(MediaError::Kind::cannotOpen, QStringLiteral("no sound track"));
    return *track;
}
} // namespace

AudioFileSoundSource::AudioFileSoundSource(const QString& path) : track_(soundTrackOf(path)) {}

std::vector<float> AudioFileSoundSource::samples(double seconds, int frameCount) {
    // Rounding to a whole frame lets a time with a small floating-point error still match
    // position_ and keep the reader.
    const std::int64_t target = std::max<std::int64_t>(0, std::llround(seconds * kSampleRate));
    if (!reader_ || target != position_) {
        reader_ = std::make_unique<AudioSourceReader>(
            track_.track, track_.range.start + MediaTime(target, kSampleRate));
        position_ = target;
    }
    std::vector<float> out(std::size_t(std::max(frameCount, 0)) * kChannels);
    const int count = reader_->read(out.data(), frameCount);
    out.resize(std::size_t(count) * kChannels);
    // Counts the frames really read, not those asked for, so position_ stays true after a short
    // read.
    position_ += count;
    return out;
}

} // namespace tavrin
