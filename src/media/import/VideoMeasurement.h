#pragma once

#include <QString>

#include <stop_token>

namespace tavrin {

// A recording's measurements, taken when it is imported or relinked.
struct VideoMeasurement {
    double duration = 0; // seconds
    int width = 0;       // as shown, after the track's rotation
    int height = 0;
    double frameRate = 0; // the track's nominal rate
    bool hasAudio = false;
};

// Checks that the file is a playable movie with a picture track lasting at least 0.5 s,
// in that order, and measures it. Throws VideoImportError for a refused file, or
// Cancelled when the token is stopped.
VideoMeasurement inspectVideo(const QString& path, std::stop_token token = {});

} // namespace tavrin
