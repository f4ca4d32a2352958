#pragma once

#include <QSize>

#include <cstdint>
#include <optional>

struct AVCodecParameters;

namespace tavrin {

// What a recording's picture decoder holds, estimated before it opens from the stream's
// stored size, codec, sample depth and kept pictures: the pictures it keeps for reference
// and reordering, the one it decodes and one more for each further frame thread, and the
// two its reader holds on to (the one on screen and the next), each with the codec's
// motion tables. Slice threads share one picture and cost what one frame thread does.
class DecoderMemory {
public:
    enum class Codec { h264, hevc, other };

    struct Stream {
        QSize storedSize;
        Codec codec = Codec::other;
        int bytesPerSample = 1; // 2 above 8 bits
        // The level as the codec writes it (H.264: 10 x level, HEVC: 30 x level).
        std::optional<int> level;
        // What the sequence header says the decoder keeps.
        std::optional<int> keptPictures;
    };

    explicit DecoderMemory(Stream stream);
    static DecoderMemory of(const AVCodecParameters& parameters);

    // The pictures kept for reference and reordering: the sequence header's count, else the
    // most the level allows at this size, else the codec's usual count.
    int keptPictures() const;
    std::int64_t storedPixels() const;
    // One decoded picture with its padding and motion tables.
    std::int64_t pictureBytes() const;
    // The whole decoder with that many frame threads (1 for slice threads).
    std::int64_t bytes(int frameThreads) const;

private:
    std::optional<int> keptByLevel() const;

    Stream stream_;
};

} // namespace tavrin
