#pragma once

#include "model/EditingTimeline.h"

namespace tavrin {

// Whether the caption images of the timeline `now` differ from those of `before` with the
// picture left as it is: the captions, their style, or the template (its text styles and
// end card).
bool captionLookChanged(const EditingTimeline& now, const EditingTimeline& before);

} // namespace tavrin
