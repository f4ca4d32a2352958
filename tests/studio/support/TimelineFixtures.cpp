#include "studio/support/TimelineFixtures.h"

namespace tavrin::testing {

VideoSegment cutOf(const VideoAsset& clip, double start, double end) {
    VideoSegment cut;
    cut.assetID = clip.id;
    cut.start = start;
    cut.end = end;
    return cut;
}

CaptionSegment captionOf(CaptionKind kind, const QString& text, double start, double end) {
    CaptionSegment caption;
    caption.kind = kind;
    caption.text = text;
    caption.start = start;
    caption.end = end;
    return caption;
}

} // namespace tavrin::testing
