#pragma once

#include <QString>

namespace tavrin {

// One stream of a media file on disk, as the probe found it: the file and the stream's
// index in that file (FFmpeg's numbering of the container's streams).
struct SourceTrack {
    QString filePath;
    int streamIndex = -1;

    friend bool operator==(const SourceTrack&, const SourceTrack&) = default;
};

} // namespace tavrin
