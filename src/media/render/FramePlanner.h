#pragma once

#include "media/composition/Affine.h"
#include "media/composition/BuiltComposition.h"
#include "media/composition/MediaTime.h"
#include "media/ffmpeg/VideoSourceCache.h"
#include "media/render/FramePlan.h"

#include <QSize>

#include <memory>

namespace tavrin {

// Works out the picture of a composition at any time: the instruction that holds it, each
// layer's opacity and transform at that moment, the source frame on screen then (decoded
// by decoders of its own, one per file) and where that frame lands on the output frame.
// Times asked in order decode each source frame once and never seek. One thread at a
// time; the renderers that draw the plans each own one.
class FramePlanner {
public:
    // outputSize defaults to the composition's render size; another size scales the whole
    // picture to it. With a pool, the decoders come from it and go back to it.
    explicit FramePlanner(BuiltComposition composition, QSize outputSize = {},
                          std::shared_ptr<VideoSourcePool> pool = {});

    QSize frameSize() const { return frameSize_; }
    // From the composition's render size to the output frame.
    const Affine& outputScale() const { return outputScale_; }

    // The layers that show at `time`, bottom first. Decoders that this time does not use
    // are closed. Throws MediaError when a source cannot be read.
    FramePlan plan(const MediaTime& time);
    // Closes every decoder, for a caller that will not ask for a while.
    void closeSources();

    // How often the sources have sought so far, for tests and benchmarks.
    int seekCount() const { return sources_.seekCount(); }

private:
    std::optional<FramePlan::Layer> planLayer(const LayerInstruction& layer, const MediaTime& time);

    BuiltComposition composition_;
    QSize frameSize_;
    Affine outputScale_;
    VideoSourceCache sources_;
};

} // namespace tavrin
