#pragma once

#include "media/composition/BuiltComposition.h"
#include "media/render/RenderedCaption.h"

#include <QList>

namespace tavrin {

// A project made watchable at one frame size: the composition and the caption images for
// the same frame, timed within the composition's duration.
struct RenderedProject {
    BuiltComposition built;
    QList<RenderedCaption> captions;
};

} // namespace tavrin
