#pragma once

#include "model/CaptionSegment.h"

#include <QString>

namespace tavrin::testing {

// A caption of that kind and text from start to end (timeline seconds), with a fresh id.
CaptionSegment captionOf(CaptionKind kind, const QString& text, double start, double end);

} // namespace tavrin::testing
