#include "media/import/FrameImage.h"

#include "media/import/StillGrabber.h"

namespace tavrin {

QImage frameImage(const QString& videoPath, double seconds, double maxDimension) {
    StillGrabber grabber(videoPath, maxDimension);
    return grabber.grab(seconds);
}

} // namespace tavrin
