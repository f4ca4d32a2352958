#pragma once

#include "media/CodecContext.h"
#include "media/FormatContext.h"
#include "media/Frame.h"
#include "media/Packet.h"
#include "media/ResampleContext.h"
#include "media/SoundSource.h"

#include <QString>

#include <cstdint>
#include <deque>

namespace tavrin {

// The first sound track of a file (WAV, M4A, MP3), decoded as it is read. Time 0 is the
// first decoded sample. Reading on from where the last read ended decodes each sample
// once; reading elsewhere decodes from the start, which suits a short voiceover.
class AudioFileSoundSource final : public SoundSource {
public:
    // Throws MediaError (cannotOpen) when the file is not an accepted sound file or has no
    // sound track we can decode.
    explicit AudioFileSoundSource(const QString& path);

    std::vector<float> samples(double seconds, int frameCount) override;

private:
    void rewind();
    // Decodes the next packet's worth into decoded_; false once everything is out.
    bool decodeMore();
    void receiveFrames();
    void takeConverted(const AVFrame* input);

    FormatContext file_;
    int streamIndex_ = -1;
    CodecContext decoder_;
    ResampleContext resampler_;
    Packet packet_;
    Frame decodedFrame_;
    Frame convertedFrame_;
    // Interleaved samples from frame position_ on.
    std::deque<float> decoded_;
    std::int64_t position_ = 0;
    bool finished_ = false;
};

} // namespace tavrin
