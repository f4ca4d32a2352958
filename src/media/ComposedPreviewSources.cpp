/*
 * Adapts the frame renderer and the audio mixer to the interfaces the preview reads pictures and
 * sound from. Each source has a renderer or mixer of its own, so reading from one does not move
 * another's position.
 */
#include "media/ComposedPreviewSources.h"

#include "media/AudioMixer.h"
#include "media/FrameRenderer.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

class RendererFrameSource final : public PreviewFrameSource {
public:
    RendererFrameSource(const BuiltComposition& composition, QSize renderSize)
        : renderer_(composition, {}, renderSize) {}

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
        // Seeks only when the request does not start at the mixer's current frame, so reads that
        // follow on from each other continue without a seek.
        if (mixer_.position() != std::llround(seconds * kSampleRate))
            mixer_.seek(seconds);
        std::vector<float> out(std::size_t(std::max(frameCount, 0)) * kChannels);
        // The mixer may give fewer frames than asked. Its result counts frames, so 480 frames of
        // two channels keep 960 samples.
        out.resize(std::size_t(mixer_.read(out.data(), frameCount)) * kChannels);
        return out;
    }

private:
    AudioMixer mixer_;
};

// The sound source compares positions and sizes its buffer with SoundSource's constants, so the
// mixer's must be equal.
static_assert(AudioMixer::kSampleRate == SoundSource::kSampleRate &&
              AudioMixer::kChannels == SoundSource::kChannels);

} // namespace

std::unique_ptr<PreviewFrameSource>
ComposedPreviewSources::makeFrameSource(std::shared_ptr<const BuiltComposition> composition,
                                        QSize renderSize) {
    return std::make_unique<RendererFrameSource>(*composition, renderSize);
}

std::unique_ptr<SoundSource>
ComposedPreviewSources::makeSoundSource(std::shared_ptr<const BuiltComposition> composition) {
    AudioMixer mixer(*composition);
    // A composition without sound gives a null source, which the caller must expect.
    if (!mixer.hasSound())
        return nullptr;
    return std::make_unique<MixerSoundSource>(std::move(mixer));
}

} // namespace tavrin
