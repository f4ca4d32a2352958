#include "studio/support/CaptionFixtures.h"

namespace tavrin::testing {

CaptionSegment captionOf(CaptionKind kind, const QString& text, double start, double end) {
    CaptionSegment caption;
    caption.kind = kind;
    caption.text = text;
    caption.start = start;
    caption.end = end;
    return caption;
}

} // namespace tavrin::testing
