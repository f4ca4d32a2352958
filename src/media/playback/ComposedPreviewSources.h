#pragma once

#include "media/ffmpeg/VideoSourcePool.h"
#include "media/playback/PreviewSourceFactory.h"

#include <memory>

namespace tavrin {

// The preview's renderers on the shared media engine: the frame renderer for pictures
// (without captions, which the preview lays over them itself) and the audio mixer for
// sound. Both open their files on first use. The picture decoders outlive each renderer:
// the next composition's renderer takes them over, with the pictures they decoded last.
class ComposedPreviewSources final : public PreviewSourceFactory {
public:
    ComposedPreviewSources();
    // Decoders come from and go back to `pool` (tests watch it).
    explicit ComposedPreviewSources(std::shared_ptr<VideoSourcePool> pool);

    // The preview's decoders: frame threads for the machine, recent pictures kept.
    static std::shared_ptr<VideoSourcePool> makePool();

    std::unique_ptr<PreviewFrameSource>
    makeFrameSource(std::shared_ptr<const BuiltComposition> composition, QSize renderSize) override;
    std::unique_ptr<SoundSource>
    makeSoundSource(std::shared_ptr<const BuiltComposition> composition) override;

private:
    std::shared_ptr<VideoSourcePool> pool_;
};

} // namespace tavrin
