/*
 * Hands out frame sources whose pictures encode the time they were asked for, and sound sources
 * that give only silence. Each frame source refers back to its factory and goes through it for a
 * picture: first the gate, then the log of times, then the colour. One mutex guards the gate, the
 * log and the counter, so a test thread can steer and inspect while another thread renders.
 */
#include "media/support/FakePreviewSources.h"

#include <cmath>

namespace tavrin::fixtures {

namespace {
constexpr int kPictureSide = 8;
constexpr int kByte = 256;
constexpr double kMillisecondsPerSecond = 1000;
} // namespace

class FakePreviewSources::Frames final : public PreviewFrameSource {
public:
    // Only a reference is kept, so the factory must outlive the sources it made.
    Frames(FakePreviewSources& owner, int serial) : owner_(owner), serial_(serial) {}

    QImage pictureAt(double seconds) override {
        // The gate comes before the log, so a held picture appears in renderedTimes() only after
        // its release.
        owner_.waitAtGate(serial_);
        owner_.record(seconds);
        QImage picture(kPictureSide, kPictureSide, QImage::Format_ARGB32_Premultiplied);
        picture.fill(colourOfTime(seconds));
        return picture;
    }

private:
    FakePreviewSources& owner_;
    int serial_;
};

std::unique_ptr<PreviewFrameSource>
FakePreviewSources::makeFrameSource(std::shared_ptr<const BuiltComposition>, QSize) {
    std::lock_guard lock(mutex_);
    ++frameSourcesMade_;
    return std::make_unique<Frames>(*this, frameSourcesMade_);
}

namespace {
class SilentSound final : public SoundSource {
public:
    std::vector<float> samples(double, int frameCount) override {
        return std::vector<float>(std::size_t(frameCount) * kChannels, 0.0f);
    }
};
} // namespace

std::unique_ptr<SoundSource>
FakePreviewSources::makeSoundSource(std::shared_ptr<const BuiltComposition>) {
    return std::make_unique<SilentSound>();
}

QColor FakePreviewSources::colourOfTime(double seconds) {
    // The milliseconds become three base-256 digits, red highest: 70.5 s is 70500 ms, giving red
    // 1, green 19, blue 100. Times from 16777.216 s on wrap around.
    const int ms = int(std::lround(seconds * kMillisecondsPerSecond));
    return QColor(ms / (kByte * kByte) % kByte, ms / kByte % kByte, ms % kByte);
}

double FakePreviewSources::timeOfPicture(const QImage& picture) {
    const QColor colour = picture.pixelColor(0, 0);
    const int ms = (colour.red() * kByte + colour.green()) * kByte + colour.blue();
    return ms / kMillisecondsPerSecond;
}

void FakePreviewSources::closeGate(int lastHeld) {
    std::lock_guard lock(mutex_);
    gateClosed_ = true;
    heldThrough_ = lastHeld;
}

void FakePreviewSources::openGate() {
    {
        std::lock_guard lock(mutex_);
        gateClosed_ = false;
    }
    gateChanged_.notify_all();
}

void FakePreviewSources::waitAtGate(int source) {
    std::unique_lock lock(mutex_);
    // Tested under the mutex before waiting and after each wake-up.
    const auto passes = [&] { return !gateClosed_ || source > heldThrough_; };
    if (passes())
        return;
    ++held_;
    // Tests in waitForHeldPicture() wait on this same condition variable, so the new count has to
    // be announced before this thread sleeps.
    gateChanged_.notify_all();
    gateChanged_.wait(lock, passes);
    --held_;
}

void FakePreviewSources::waitForHeldPicture() {
    std::unique_lock lock(mutex_);
    // Returns at once if a picture is already held.
    gateChanged_.wait(lock, [this] { return held_ > 0; });
}

void FakePreviewSources::record(double seconds) {
    std::lock_guard lock(mutex_);
    renderedTimes_.append(seconds);
}

QList<double> FakePreviewSources::renderedTimes() const {
    std::lock_guard lock(mutex_);
    return renderedTimes_;
}

int FakePreviewSources::frameSourcesMade() const {
    std::lock_guard lock(mutex_);
    return frameSourcesMade_;
}

std::shared_ptr<const BuiltComposition> fakePreviewItem(double duration) {
    constexpr int kFramesPerSecond = 30;
    auto video = std::make_shared<VideoComposition>();
    video->renderSize = QSizeF(540, 960);
    video->frameDuration = MediaTime(1, kFramesPerSecond);
    auto built = std::make_shared<BuiltComposition>();
    built->videoComposition = video;
    built->renderSize = video->renderSize;
    built->duration = duration;
    return built;
}

} // namespace tavrin::fixtures
