#include "ai/support/ClipFixtures.h"

namespace tavrin::testing {

VideoAsset clipAsset(double duration, int width, int height, bool hasAudio) {
    VideoAsset made;
    made.id = QUuid::createUuid();
    made.originalFilename = QStringLiteral("clip.mov");
    made.duration = duration;
    made.width = width;
    made.height = height;
    made.frameRate = 30;
    made.hasAudio = hasAudio;
    return made;
}

} // namespace tavrin::testing
