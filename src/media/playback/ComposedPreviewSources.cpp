#include "media/playback/ComposedPreviewSources.h"

#include "media/render/AudioMixer.h"
#include "media/render/FrameRenderer.h"

extern "C" {
#include <libavutil/cpu.h>
}

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

// Pictures a decoder keeps behind the one it decoded last: those rendered ahead of the
// picture on screen, which a rebuild at the same moment shows again, and a few more.
constexpr int kRecentPictures = 8;
// Threads per decoder, one per core: a seek decodes up to a second of pictures before the
// one asked for, and playing needs a picture every 33 ms. More than this only adds memory
// and delay after each seek. Where the stream allows, they decode rows of each picture
// side by side, which answers a seek sooner than pictures side by side.
constexpr int kMostDecoderThreads = 4;

class RendererFrameSource final : public PreviewFrameSource {
public:
    RendererFrameSource(const BuiltComposition& composition, QSize renderSize,
                        std::shared_ptr<VideoSourcePool> pool)
        : renderer_(composition, {}, renderSize, std::move(pool)) {}

    QImage pictureAt(double seconds) override {
        return renderer_.render(MediaTime::fromSeconds(seconds));
    }

private:
    FrameRenderer renderer_;
};

class MixerSoundSource final : public SoundSource {
public:
    explicit MixerSoundSource(AudioMixer mixer) : mixer_(std::move(mixer)) {}

    std::vector<float> samples(double seconds, int frameCount) override {
        if (mixer_.position() != std::llround(seconds * kSampleRate))
            mixer_.seek(seconds);
        std::vector<float> out(std::size_t(std::max(frameCount, 0)) * kChannels);
        out.resize(std::size_t(mixer_.read(out.data(), frameCount)) * kChannels);
        return out;
    }

private:
    AudioMixer mixer_;
};

static_assert(AudioMixer::kSampleRate == SoundSource::kSampleRate &&
              AudioMixer::kChannels == SoundSource::kChannels);

} // namespace

ComposedPreviewSources::ComposedPreviewSources() : ComposedPreviewSources(makePool()) {}

ComposedPreviewSources::ComposedPreviewSources(std::shared_ptr<VideoSourcePool> pool)
    : pool_(std::move(pool)) {}

std::shared_ptr<VideoSourcePool> ComposedPreviewSources::makePool() {
    const int threads = std::clamp(av_cpu_count(), 1, kMostDecoderThreads);
    return std::make_shared<VideoSourcePool>([threads](const QString& path) {
        auto source = std::make_unique<VideoFrameSource>(
            path, threads, CodecContext::Threading::wavefrontsElseFrames);
        source->keepRecentFrames(kRecentPictures);
        return source;
    });
}

std::unique_ptr<PreviewFrameSource>
ComposedPreviewSources::makeFrameSource(std::shared_ptr<const BuiltComposition> composition,
                                        QSize renderSize) {
    return std::make_unique<RendererFrameSource>(*composition, renderSize, pool_);
}

std::unique_ptr<SoundSource>
ComposedPreviewSources::makeSoundSource(std::shared_ptr<const BuiltComposition> composition) {
    AudioMixer mixer(*composition);
    if (!mixer.hasSound())
        return nullptr;
    return std::make_unique<MixerSoundSource>(std::move(mixer));
}

} // namespace tavrin
