#pragma once

#include "media/composition/Affine.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTransform>

#include <optional>

namespace tavrin {

// How a layer's stored picture reaches the output frame when its transform keeps the axes
// (a scale with quarter turns or mirrors: every framing and display matrix we meet). Only
// the part of the picture that shows is scaled: crop it, scale the crop once to
// scaledSize, turn the result by orientation and draw it with its top-left corner at
// destination. Edges land on whole pixels, as the full picture scaled to its rounded
// rectangle would put them.
struct LayerPlacement {
    // Stored pixels to scale; its left and top are multiples of the chroma alignment.
    QRect sourceCrop;
    // The crop's size after scaling, still in stored orientation.
    QSize scaledSize;
    // A quarter turn and/or mirror with unit entries, applied after scaling.
    QTransform orientation;
    // Output pixel where the turned piece's top-left corner lands; the piece may reach a
    // little past the frame (the crop is widened to whole chroma samples) and is clipped.
    QPoint destination;

    // Nothing of the picture shows.
    bool isEmpty() const { return scaledSize.isEmpty(); }
    // The turned piece's size on the output frame.
    QSize orientedSize() const;

    // The placement of a stored picture of size `stored` under `transform` on an output
    // frame of size `frame`, or nothing when the transform does not keep the axes (an
    // arbitrary rotation or shear). `chromaAlignment` is the chroma subsampling in pixels
    // (2 x 2 for 4:2:0), so the crop never splits a chroma sample.
    static std::optional<LayerPlacement> compute(QSize stored, const Affine& transform, QSize frame,
                                                 QSize chromaAlignment = {1, 1});
    // The same for the part of the picture that shows inside `clip` alone (a part of the
    // frame): the pixels it gives there are those the whole frame's placement gives, up to
    // the rounding of the crop's edges.
    static std::optional<LayerPlacement> compute(QSize stored, const Affine& transform,
                                                 const QRect& clip, QSize chromaAlignment);
};

} // namespace tavrin
