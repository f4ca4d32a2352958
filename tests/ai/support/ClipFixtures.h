#pragma once

#include "model/VideoAsset.h"

namespace tavrin::testing {

// A recording with a fresh id, as the prompts and repairs see it: length and shape.
VideoAsset clipAsset(double duration, int width = 1080, int height = 1920, bool hasAudio = true);

} // namespace tavrin::testing
