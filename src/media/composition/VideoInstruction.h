#pragma once

#include "media/composition/LayerInstruction.h"

#include <QColor>
#include <QList>

namespace tavrin {

// The picture over one stretch of composition time: the layers drawn over an opaque
// background. layers[0] is on top; each later layer lies under the ones before it, and the
// background shows wherever the layers leave the frame uncovered or let it through.
struct VideoInstruction {
    MediaTimeRange timeRange;
    QColor backgroundColor = Qt::black;
    QList<LayerInstruction> layers;
};

} // namespace tavrin
