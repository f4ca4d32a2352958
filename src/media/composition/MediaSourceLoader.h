#pragma once

#include "media/composition/LoadedSource.h"

#include <QString>

#include <optional>
#include <stop_token>

namespace tavrin {

// Opens media files and measures their streams for composition building; the real one
// probes with FFmpeg, tests pass a fake so that no media file is needed.
class MediaSourceLoader {
public:
    virtual ~MediaSourceLoader() = default;

    // The recording's first video stream (and first audio stream, if any). Throws when the
    // file cannot be opened or read or has no video stream; throws Cancelled when asked.
    virtual LoadedSource loadMovie(const QString& filePath, std::stop_token token) const = 0;

    // The file's first audio stream, or nothing when it has none. Throws when the file
    // cannot be opened or read; throws Cancelled when asked.
    virtual std::optional<LoadedAudioTrack> loadAudio(const QString& filePath,
                                                      std::stop_token token) const = 0;
};

} // namespace tavrin
