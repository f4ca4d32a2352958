#pragma once

#include "media/composition/Affine.h"
#include "model/FramingMode.h"

#include <QSizeF>

namespace tavrin {

// Where a recording's picture goes on the portrait output frame. Both transforms map the
// stored picture (naturalSize pixels, before the display transform) to output pixels.

// The picture turned upright by its display transform, then scaled to fit (whole picture,
// bands remain) or fill (frame covered, picture cropped) and centred. Where the scaled
// picture overflows the frame, offsets -1 ... 1 (clamped) slide it from showing its
// left/top edge to showing its right/bottom edge.
Affine framingTransform(const QSizeF& naturalSize, const Affine& displayTransform,
                        const QSizeF& renderSize, FramingMode framing, double offsetX,
                        double offsetY);

// The same picture enlarged to cover the frame with 8 % to spare, always centred: the
// dimmed backdrop behind a fitted picture.
Affine backdropTransform(const QSizeF& naturalSize, const Affine& displayTransform,
                         const QSizeF& renderSize);

} // namespace tavrin
