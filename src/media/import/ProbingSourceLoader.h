#pragma once

#include "media/composition/MediaSourceLoader.h"

namespace tavrin {

// Opens recordings and voiceover files through the media engine's FormatContext (the
// accepted containers, plain files only) and measures their streams. Times are on each
// stream's own clock, in seconds of its timestamps, the clock the frame decoders seek on.
class ProbingSourceLoader : public MediaSourceLoader {
public:
    // Throws MediaError: cannotOpen for a file we do not accept, noVideo without a picture
    // stream, decodeFailed when the picture stream has no decoder.
    LoadedSource loadMovie(const QString& filePath, std::stop_token token) const override;
    // Throws MediaError (cannotOpen) for a file we do not accept.
    std::optional<LoadedAudioTrack> loadAudio(const QString& filePath,
                                              std::stop_token token) const override;
};

} // namespace tavrin
