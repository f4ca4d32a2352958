#pragma once

#include "media/composition/LoadedAudioTrack.h"
#include "media/playback/SoundSource.h"
#include "media/render/AudioSourceReader.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace tavrin {

// The first sound track of a file (WAV, M4A, MP3), from its first sample on. Reading on
// from where the last read ended decodes each sample once; reading elsewhere starts the
// decoder again there.
class AudioFileSoundSource final : public SoundSource {
public:
    // Throws MediaError (cannotOpen) when the file is not an accepted sound file or has no
    // sound track.
    explicit AudioFileSoundSource(const QString& path);

    std::vector<float> samples(double seconds, int frameCount) override;

private:
    LoadedAudioTrack track_;
    std::unique_ptr<AudioSourceReader> reader_;
    // The frame the reader hands out next.
    std::int64_t position_ = 0;
};

} // namespace tavrin
