/*
 * Decodes sound ahead on a feeder thread and hands it to the device as a byte stream. feed() pulls
 * chunks from the source and append() queues them, while readData() takes them out for the device
 * and wakes the feeder as room appears. readFrame_ and writeFrame_ count frames from the start of
 * the stream; they, the buffer and the two flags are shared under mutex_.
 */
#include "media/playback/SoundStream.h"

#include "storage/DiagnosticsLog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tavrin {

namespace {
// Frames asked of the source at a time: about 23 ms, small enough for a quick start.
constexpr int kChunkFrames = 1024;
// How far the feeder reads ahead of the device.
constexpr std::int64_t kAheadFrames = SoundSource::kSampleRate / 2;
// Enough to start the device without running dry at once.
constexpr std::int64_t kPrimeFrames = SoundSource::kSampleRate * 15 / 100;
constexpr float kInt16Scale = 32767.0f;
} // namespace

// The feeder may run onPrimed before this constructor returns, so the callback must not rely on
// the caller having stored the stream.
SoundStream::SoundStream(std::shared_ptr<SoundSource> source, double startSeconds,
                         Encoding encoding, std::function<void()> onPrimed)
    : source_(std::move(source)), startSeconds_(startSeconds), encoding_(encoding),
      onPrimed_(std::move(onPrimed)), feeder_([this](std::stop_token token) { feed(token); }) {}

// The stop request also wakes a feeder waiting on wake_, but a samples() call already under way is
// finished first, so this can block for that long.
SoundStream::~SoundStream() {
    feeder_.request_stop();
    if (feeder_.joinable())
        feeder_.join();
}

qint64 SoundStream::bytesPerFrame() const {
    const qint64 sampleBytes = encoding_ == Encoding::float32 ? sizeof(float) : sizeof(qint16);
    return sampleBytes * SoundSource::kChannels;
}

// Callers hold mutex_.
std::int64_t SoundStream::bufferedFrames() const {
    return std::int64_t(buffer_.size()) / SoundSource::kChannels;
}

qint64 SoundStream::bytesAvailable() const {
    std::lock_guard lock(mutex_);
    // Until the sound ends, an empty buffer still reports 1024 frames (8192 bytes as float32),
    // because zero would read as the end of the stream.
    const std::int64_t frames =
        ended_ ? bufferedFrames() : std::max<std::int64_t>(bufferedFrames(), kChunkFrames);
    return QIODevice::bytesAvailable() + frames * bytesPerFrame();
}

void SoundStream::feed(std::stop_token token) {
    while (!token.stop_requested()) {
        std::int64_t from = 0;
        {
            std::unique_lock lock(mutex_);
            // False only on a stop request. Once ended_ is set the condition can't hold, so the
            // thread sleeps here until destruction.
            if (!wake_.wait(lock, token,
                            [this] { return !ended_ && bufferedFrames() < kAheadFrames; }))
                return;
            // After an underrun the reader is ahead: with 6144 written and 7168 read, decoding
            // resumes at 7168.
            from = std::max(writeFrame_, readFrame_);
        }
        std::vector<float> chunk;
        bool failed = false;
        try {
            // Decoded without the lock, so the device can keep reading meanwhile.
            chunk = source_->samples(startSeconds_ + double(from) / SoundSource::kSampleRate,
                                     kChunkFrames);
        } catch (const std::exception& error) {
            logError(QStringLiteral("Preview sound stopped: %1").arg(error.what()));
            failed = true;
        }
        bool justPrimed = false;
        {
            std::lock_guard lock(mutex_);
            append(from, chunk);
            if (failed || std::int64_t(chunk.size()) < std::int64_t(kChunkFrames) * 2)
                ended_ = true;
            // 6615 frames are needed, so an unread stream primes on its seventh chunk (7168). A
            // shorter sound primes at its end, or it would never start.
            if (!primed_ && (ended_ || bufferedFrames() >= kPrimeFrames)) {
                primed_ = true;
                justPrimed = true;
            }
        }
        // Called after unlocking, so the callback may use the stream without deadlocking.
        if (justPrimed && onPrimed_)
            onPrimed_();
    }
}

void SoundStream::append(std::int64_t from, const std::vector<float>& chunk) {
    const std::int64_t count =
        std::min<std::int64_t>(std::int64_t(chunk.size()) / SoundSource::kChannels, kChunkFrames);
    const std::int64_t end = from + count;
    // The part the reader already passed was played as silence.
    const std::int64_t keepFrom = std::max(from, readFrame_);
    // If the reader moved from 7168 to 7680 during decoding, the first 512 frames of the chunk are
    // dropped and 512 are queued.
    if (end > keepFrom) {
        const auto first = chunk.begin() + (keepFrom - from) * SoundSource::kChannels;
        buffer_.insert(buffer_.end(), first, chunk.begin() + count * SoundSource::kChannels);
    }
    writeFrame_ = end;
}

qint64 SoundStream::readData(char* data, qint64 maxSize) {
    const qint64 frameBytes = bytesPerFrame();
    const std::int64_t wanted = maxSize / frameBytes;
    if (wanted <= 0)
        return 0;
    std::lock_guard lock(mutex_);
    const std::int64_t available = bufferedFrames();
    if (available == 0) {
        if (ended_)
            return 0;
        // Ran dry: play silence for the missing stretch and skip it in the source.
        std::memset(data, 0, std::size_t(wanted * frameBytes));
        // Counting the silence as read keeps later sound at its proper time.
        readFrame_ += wanted;
        wake_.notify_all();
        return wanted * frameBytes;
    }
    // A partly filled buffer gives a short read without padding; silence comes only from an empty
    // one.
    const std::int64_t count = std::min(wanted, available);
    const std::size_t sampleCount = std::size_t(count * SoundSource::kChannels);
    std::vector<float> samples(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(sampleCount));
    buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(sampleCount));
    encode(samples.data(), sampleCount, data);
    readFrame_ += count;
    wake_.notify_all();
    return count * frameBytes;
}

void SoundStream::encode(const float* samples, std::size_t count, char* out) const {
    if (encoding_ == Encoding::float32) {
        std::memcpy(out, samples, count * sizeof(float));
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Without the clamp, a sample beyond full scale would overflow qint16.
        const float clamped = std::clamp(samples[i], -1.0f, 1.0f);
        const auto value = qint16(std::lround(clamped * kInt16Scale));
        std::memcpy(out + i * sizeof(qint16), &value, sizeof(qint16));
    }
}

} // namespace tavrin
