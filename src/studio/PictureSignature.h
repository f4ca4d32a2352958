#pragma once

#include "model/AssetStorage.h"
#include "model/AudioSettings.h"
#include "model/FramingMode.h"
#include "model/StudioProject.h"
#include "model/TransitionStyle.h"
#include "model/VideoSegment.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

// Exactly what the preview's composition is built from. Two projects with equal signatures
// play the same picture and sound, whatever else differs (captions draw over it apart).
struct PictureSignature {
    QList<VideoSegment> segments;
    FramingMode framing = FramingMode::fitWithBackground;
    AudioSettings audio;
    // Of the template the timeline names (or the fallback template when it names none).
    TransitionStyle transition = TransitionStyle::cut;
    std::optional<QString> voiceoverFile;
    // Of every clip, in clip order: a relinked clip plays from another file.
    QList<AssetStorage> storage;

    static PictureSignature of(const StudioProject& project);

    friend bool operator==(const PictureSignature& a, const PictureSignature& b);
};

} // namespace tavrin
