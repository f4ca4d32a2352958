/*
 * Resolves one moment of a composition into a FramePlan. plan finds the instruction for the time
 * and hands its layers, last to first, to planLayer, which leaves out those without opacity,
 * segment or visible area. Pictures come from the source cache shared between calls, which is
 * trimmed once the layers are planned.
 */
#include "media/render/FramePlanner.h"

#include "media/ffmpeg/ChromaSubsampling.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>

namespace tavrin {

// frameSize_ reads composition_, not the moved-from parameter, so composition_ must stay declared
// before it.
FramePlanner::FramePlanner(BuiltComposition composition, QSize outputSize,
                           std::shared_ptr<VideoSourcePool> pool)
    : composition_(std::move(composition)),
      frameSize_(outputSize.isEmpty() ? composition_.renderSize.toSize() : outputSize),
      sources_(std::move(pool)) {
    const QSizeF renderSize = composition_.renderSize;
    if (renderSize.width() > 0 && renderSize.height() > 0)
        outputScale_ = Affine::scale(frameSize_.width() / renderSize.width(),
                                     frameSize_.height() / renderSize.height());
}

FramePlan FramePlanner::plan(const MediaTime& time) {
    FramePlan plan;
    // Without an instruction the plan keeps its default background and has no layers.
    const VideoInstruction* instruction = composition_.videoComposition
                                              ? composition_.videoComposition->instructionAt(time)
                                              : nullptr;
    if (instruction) {
        plan.background = instruction->backgroundColor;
        // The first layer is on top, so the last is drawn first.
        for (auto layer = instruction->layers.crbegin(); layer != instruction->layers.crend();
             ++layer) {
            if (auto planned = planLayer(*layer, time))
                plan.layers.push_back(std::move(*planned));
        }
    }
    // Has to follow the loop, once the layers have asked for the sources this time uses.
    sources_.closeUnused();
    return plan;
}

void FramePlanner::closeSources() {
    sources_.closeAll();
}

std::optional<FramePlan::Layer> FramePlanner::planLayer(const LayerInstruction& layer,
                                                        const MediaTime& time) {
    const double opacity = std::clamp(layer.opacityAt(time), 0.0, 1.0);
    // Tested before the source is read, so an invisible layer costs no decoding; NaN is dropped
    // too.
    if (!(opacity > 0))
        return std::nullopt;
    const CompositionTrack* track = composition_.composition->track(layer.trackID);
    const CompositionSegment* segment = track ? track->segmentAt(time) : nullptr;
    if (!segment)
        return std::nullopt;
    FramePlan::Layer planned;
    planned.trackID = layer.trackID;
    planned.opacity = opacity;
    planned.picture =
        sources_.frameAt(segment->source.filePath, segment->sourceTime(time).seconds());
    // The layer's transform leads to render-size coordinates, so the output scale has to come
    // second.
    planned.transform = layer.transformAt(time).then(outputScale_);
    planned.placement =
        LayerPlacement::compute(QSize(planned.picture->width, planned.picture->height),
                                planned.transform, frameSize_, chromaAlignment(planned.picture));
    // Only an empty placement drops the layer. One with no placement stays, to be drawn through
    // its transform.
    if (planned.placement && planned.placement->isEmpty())
        return std::nullopt;
    return planned;
}

} // namespace tavrin
