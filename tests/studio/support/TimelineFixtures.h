#pragma once

#include "model/CaptionSegment.h"
#include "model/VideoAsset.h"
#include "model/VideoSegment.h"

#include <QString>

namespace tavrin::testing {

// A cut of the clip from start to end (clip seconds), with a fresh id.
VideoSegment cutOf(const VideoAsset& clip, double start, double end);

// A caption of that kind and text from start to end (timeline seconds), with a fresh id.
CaptionSegment captionOf(CaptionKind kind, const QString& text, double start, double end);

} // namespace tavrin::testing
