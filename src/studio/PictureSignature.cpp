#include "studio/PictureSignature.h"

#include "model/VideoTemplate.h"

namespace tavrin {

PictureSignature PictureSignature::of(const StudioProject& project) {
    PictureSignature signature;
    signature.segments = project.timeline.segments;
    signature.framing = project.timeline.defaultFraming;
    signature.audio = project.timeline.audio;
    signature.transition = VideoTemplate::templateForID(project.timeline.templateID).transition;
    signature.voiceoverFile = project.voiceover.audioFile;
    signature.storage.reserve(project.assets.size());
    for (const VideoAsset& asset : project.assets)
        signature.storage.append(asset.storage);
    return signature;
}

bool operator==(const PictureSignature& a, const PictureSignature& b) {
    return a.framing == b.framing && a.transition == b.transition &&
           valuesEqual(a.audio, b.audio) && valuesEqual(a.voiceoverFile, b.voiceoverFile) &&
           videoSegmentsEqual(a.segments, b.segments) && assetStoragesEqual(a.storage, b.storage);
}

} // namespace tavrin
