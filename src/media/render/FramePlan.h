#pragma once

#include "media/composition/Affine.h"
#include "media/render/LayerPlacement.h"

#include <QColor>
#include <QRect>

#include <optional>
#include <vector>

struct AVFrame;

namespace tavrin {

// What the picture of one moment is made of, before anything is drawn: the background and
// the layers that show, bottom first, each with its decoded picture and where it goes on
// the output frame. The pictures belong to the planner's decoders and stay valid until
// the planner's next plan.
struct FramePlan {
    struct Layer {
        int trackID = 0;
        // 0 < opacity <= 1: a layer that does not show is left out.
        double opacity = 1;
        const AVFrame* picture = nullptr;
        // From the picture's stored pixels to output pixels.
        Affine transform;
        // Nothing for a transform that does not keep the axes.
        std::optional<LayerPlacement> placement;

        // The output pixels the layer covers; empty without a placement.
        QRect area() const;
    };

    QColor background = Qt::black;
    std::vector<Layer> layers;
};

} // namespace tavrin
