#pragma once

#include "media/PreviewSourceFactory.h"

namespace tavrin {

// The preview's renderers on the shared media engine: the frame renderer for pictures
// (without captions, which the preview lays over them itself) and the audio mixer for
// sound. Both open their files on first use.
class ComposedPreviewSources final : public PreviewSourceFactory {
public:
    std::unique_ptr<PreviewFrameSource>
    makeFrameSource(std::shared_ptr<const BuiltComposition> composition, QSize renderSize) override;
    std::unique_ptr<SoundSource>
    makeSoundSource(std::shared_ptr<const BuiltComposition> composition) override;
};

} // namespace tavrin
