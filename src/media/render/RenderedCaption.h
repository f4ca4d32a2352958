#pragma once

#include <QImage>
#include <QRect>
#include <QUuid>

namespace tavrin {

// One caption drawn as an image and placed on the output frame. It is shown at time t when
// start <= t < end.
struct RenderedCaption {
    // The caption's id; a fresh one for the end card at each rendering.
    QUuid id;
    // ARGB32_Premultiplied, transparent outside the text, outline, shadow and box.
    QImage image;
    // Output pixels, origin at the frame's top-left corner, y downwards; the size is the
    // image's. x may be negative for an image wider than the frame.
    QRect frame;
    double start = 0;
    double end = 0;

    bool showsAt(double seconds) const { return start <= seconds && seconds < end; }
};

} // namespace tavrin
