#pragma once

#include "media/composition/MediaTime.h"
#include "media/ffmpeg/Frame.h"
#include "media/render/FrameRenderer.h"

namespace tavrin::fixtures {

// The picture at `time` as the RGB renderer draws it (the preview's road), converted to
// the export's 8-bit 4:2:0 BT.709 frames: what the export wrote before it drew in Y'CbCr.
Frame referencePicture(FrameRenderer& renderer, const MediaTime& time);

} // namespace tavrin::fixtures
