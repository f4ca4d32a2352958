#pragma once

#include "media/composition/Affine.h"
#include "media/composition/LoadedAudioTrack.h"

#include <QSizeF>

#include <optional>

namespace tavrin {

// What opening one recording yields for composition building: its first video stream and,
// when it has sound, its first audio stream, with the geometry of the stored picture.
struct LoadedSource {
    SourceTrack videoTrack;
    // Where the video stream's media lies on the file's clock.
    MediaTimeRange videoRange;
    // The stored picture in pixels, before the display transform.
    QSizeF naturalSize;
    // How the stored picture is turned for display, in y-down picture coordinates.
    Affine preferredTransform;
    // Absent exactly when the file has no audio stream.
    std::optional<LoadedAudioTrack> audio;
};

} // namespace tavrin
