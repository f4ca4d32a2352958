#pragma once

#include "media/composition/BuiltComposition.h"
#include "media/playback/PreviewFrameSource.h"
#include "media/playback/SoundSource.h"

#include <QSize>

#include <memory>

namespace tavrin {

// Makes the renderers the preview player pulls a composition through. Called on the main
// thread, so making one must be cheap: files are opened on first use, on the worker.
class PreviewSourceFactory {
public:
    virtual ~PreviewSourceFactory() = default;

    virtual std::unique_ptr<PreviewFrameSource>
    makeFrameSource(std::shared_ptr<const BuiltComposition> composition, QSize renderSize) = 0;
    // Null when the composition has no sound.
    virtual std::unique_ptr<SoundSource>
    makeSoundSource(std::shared_ptr<const BuiltComposition> composition) = 0;
};

} // namespace tavrin
