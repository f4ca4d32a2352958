#pragma once

#include "media/ffmpeg/VideoTrackInfo.h"

#include <QString>

#include <optional>

namespace tavrin {

// What probing a movie or audio file found: its length, its picture track if it has one,
// and whether it has sound.
struct MediaSource {
    QString path;
    // Seconds; NaN when the file states no length.
    double duration = 0;
    std::optional<VideoTrackInfo> video;
    bool hasAudio = false;
};

// Opens the file through FormatContext::openFile and measures it. Throws MediaError
// (cannotOpen) when the file is not a movie or audio file we can play: not an accepted
// container, damaged, or without a stream we can decode.
MediaSource loadSource(const QString& path);

} // namespace tavrin
