#include "studio/CaptionLook.h"

namespace tavrin {

bool captionLookChanged(const EditingTimeline& now, const EditingTimeline& before) {
    return !captionSegmentsEqual(now.captions, before.captions) ||
           !valuesEqual(now.captionStyle, before.captionStyle) ||
           !textsEqual(now.templateID, before.templateID);
}

} // namespace tavrin
