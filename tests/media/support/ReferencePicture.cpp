#include "media/support/ReferencePicture.h"

#include "media/ffmpeg/ScaleContext.h"
#include "media/render/PlanarDrawing.h"

namespace tavrin::fixtures {

Frame referencePicture(FrameRenderer& renderer, const MediaTime& time) {
    const QImage drawn = renderer.render(time);
    Frame picture;
    allocatePicture(picture, drawn.size());
    ScaleContext().convert(drawn, picture.get());
    return picture;
}

} // namespace tavrin::fixtures
