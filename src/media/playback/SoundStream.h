#pragma once

#include "media/playback/SoundSource.h"

#include <QIODevice>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace tavrin {

// A sound source read ahead on its own thread and handed to the sound device as bytes.
// Byte n of the stream always belongs to the same moment of the source: when the reader
// outruns the feeder it gets silence and the feeder skips what was missed, so a device
// clock counted from the start stays true to the source.
class SoundStream final : public QIODevice {
    Q_OBJECT
public:
    enum class Encoding { float32, int16 };

    // Starts reading at `startSeconds` at once. onPrimed is called on the feeding thread
    // once, when enough sound is buffered to start the device (or the sound ended first).
    SoundStream(std::shared_ptr<SoundSource> source, double startSeconds, Encoding encoding,
                std::function<void()> onPrimed);
    ~SoundStream() override;

    bool isSequential() const override { return true; }
    // Zero only at the end: while the sound lasts a reader always gets something.
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void feed(std::stop_token token);
    void append(std::int64_t from, const std::vector<float>& chunk);
    std::int64_t bufferedFrames() const;
    qint64 bytesPerFrame() const;
    void encode(const float* samples, std::size_t count, char* out) const;

    std::shared_ptr<SoundSource> source_;
    double startSeconds_;
    Encoding encoding_;
    std::function<void()> onPrimed_;

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    // Interleaved samples of the frames [readFrame_, writeFrame_); empty when the reader
    // is ahead of the feeder.
    std::deque<float> buffer_;
    std::int64_t readFrame_ = 0;
    std::int64_t writeFrame_ = 0;
    bool ended_ = false;
    bool primed_ = false;

    // Last: the thread starts once everything above is in place.
    std::jthread feeder_;
};

} // namespace tavrin
