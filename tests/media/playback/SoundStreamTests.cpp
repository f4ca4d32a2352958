/*
 * Feeds a SoundStream from a source whose samples carry their own frame numbers, then reads the
 * bytes back to check which moment each one came from. The stream pulls from the source on a
 * thread other than the test's, so the tests wait on a latch or on a gate inside the source before
 * they read. The gate makes running dry happen on demand instead of by timing. A last source with
 * fixed levels checks the conversion to 16-bit integers.
 */
#include "media/playback/SoundStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <cstring>
#include <latch>
#include <mutex>
#include <thread>

namespace tavrin {
namespace {

constexpr int kRate = SoundSource::kSampleRate;

// Every sample holds the number of its frame counted from time 0, so a test can tell which
// moment each byte of the stream came from. Frames from `gateFrame` on wait for the gate.
class NumberedSound final : public SoundSource {
public:
    NumberedSound(std::int64_t endFrame, std::int64_t gateFrame)
        : endFrame_(endFrame), gateFrame_(gateFrame) {}

    std::vector<float> samples(double seconds, int frameCount) override {
        // Rounds, because seconds times the rate can land just under a whole frame, and truncation
        // would then shift every number by one.
        const std::int64_t from = std::llround(seconds * kRate);
        // Looks only at the first frame of a read: one that starts before the gate and crosses it
        // is served in full.
        if (from >= gateFrame_) {
            // The flag is set under the mutex before waiting, so waitUntilBlocked() cannot miss
            // it. The wait releases the mutex, which lets open() take it.
            std::unique_lock lock(mutex_);
            blocked_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return open_; });
        }
        std::vector<float> out;
        // A read across the end comes back short and one past it empty. Floats hold whole numbers
        // exactly up to 16777216, so the tests can compare with ==.
        for (std::int64_t frame = from; frame < std::min(from + frameCount, endFrame_); ++frame)
            out.insert(out.end(), {float(frame), float(frame)});
        return out;
    }

    void waitUntilBlocked() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return blocked_; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::int64_t endFrame_;
    std::int64_t gateFrame_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Neither flag is ever reset: once open, the gate stays open for all later reads.
    bool blocked_ = false;
    bool open_ = false;
};

// Asks for 8 bytes a frame, two channels of 4-byte floats, and trims the result to what arrived. A
// negative return counts as nothing read.
std::vector<float> readFloats(SoundStream& stream, std::int64_t frames) {
    std::vector<float> out(std::size_t(frames) * 2);
    const qint64 got = stream.read(reinterpret_cast<char*>(out.data()), qint64(out.size() * 4));
    out.resize(std::size_t(std::max<qint64>(got, 0)) / 4);
    return out;
}

// Both channels of a frame carry the same number: samples 0 and 1 must equal first, 2 and 3 first
// + 1. An empty vector passes, so lengths need their own check.
bool numberedFrom(const std::vector<float>& samples, std::int64_t first) {
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (samples[i] != float(first + std::int64_t(i / 2)))
            return false;
    return true;
}

TEST(SoundStreamTests, HandsOutTheSourceFromItsStartTimeUntilItEnds) {
    auto sound = std::make_shared<NumberedSound>(kRate, kRate);
    std::latch primed(1);
    SoundStream stream(sound, 0.5, SoundStream::Encoding::float32, [&] { primed.count_down(); });
    // Unbuffered keeps QIODevice from reading ahead into a buffer of its own, which would blur how
    // much each read takes from the stream.
    stream.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    primed.wait();
    // Once all of it is buffered the reader never runs dry.
    constexpr qint64 kAllBytes = qint64(kRate / 2) * 2 * sizeof(float);
    while (stream.bytesAvailable() != kAllBytes)
        std::this_thread::yield();

    std::vector<float> all;
    while (!stream.atEnd()) {
        const std::vector<float> part = readFloats(stream, 1000);
        all.insert(all.end(), part.begin(), part.end());
    }
    // The stream's frame n is the source's frame at 0.5 s + n.
    ASSERT_EQ(all.size(), std::size_t(kRate / 2) * 2);
    EXPECT_TRUE(numberedFrom(all, kRate / 2));
    // After the end a read gives nothing at all, unlike a dry buffer, which gives zeros.
    EXPECT_TRUE(readFloats(stream, 100).empty());
}

TEST(SoundStreamTests, RunningDryGivesSilenceAndSkipsWhatWasMissed) {
    // The gate tests only where a read starts, so a value inside a read would let frames beyond it
    // into the buffer.
    constexpr std::int64_t kGate = 8192; // a whole number of the feeder's reads
    auto sound = std::make_shared<NumberedSound>(10 * kRate, kGate);
    SoundStream stream(sound, 0, SoundStream::Encoding::float32, {});
    stream.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    sound->waitUntilBlocked(); // everything before the gate is buffered

    EXPECT_TRUE(numberedFrom(readFloats(stream, kGate), 0));
    const std::vector<float> dry = readFloats(stream, 1000);
    ASSERT_EQ(dry.size(), 2000u);
    EXPECT_TRUE(std::all_of(dry.begin(), dry.end(), [](float v) { return v == 0; }));
    EXPECT_FALSE(stream.atEnd());

    sound->open();
    std::vector<float> next;
    // Zero can only mean silence here, as frame 0 was read above. Each silent frame also uses up
    // stream time, so the number at which sound resumes is not fixed and is taken from the data.
    while (next.empty() || next.front() == 0)
        next = readFloats(stream, 1);
    // The frames played as silence are not played late.
    EXPECT_GE(next.front(), float(kGate + 1000));
    const std::int64_t resumed = std::int64_t(next.front());
    EXPECT_TRUE(numberedFrom(readFloats(stream, 500), resumed + 1));
}

TEST(SoundStreamTests, SixteenBitOutputIsScaledAndClamped) {
    class Levels final : public SoundSource {
    public:
        // Two stereo frames at time 0 and nothing later, so the whole stream is four samples.
        std::vector<float> samples(double seconds, int) override {
            if (seconds > 0)
                return {};
            return {0.5f, -0.5f, 2.0f, -2.0f};
        }
    };
    std::latch primed(1);
    SoundStream stream(std::make_shared<Levels>(), 0, SoundStream::Encoding::int16,
                       [&] { primed.count_down(); });
    stream.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    primed.wait();
    qint16 values[4] = {};
    ASSERT_EQ(stream.read(reinterpret_cast<char*>(values), sizeof values), qint64(sizeof values));
    // The values fit a scale of 32767: 0.5 gives 16383.5, rounded away from zero to 16384. 2.0 is
    // first limited to 1.0, and -2.0 to -1.0, so the lowest result is -32767 and not -32768.
    EXPECT_EQ(values[0], 16384);
    EXPECT_EQ(values[1], -16384);
    EXPECT_EQ(values[2], 32767);
    EXPECT_EQ(values[3], -32767);
}

} // namespace
} // namespace tavrin
