#pragma once

#include "media/ffmpeg/FormatContext.h"
#include "media/ffmpeg/Packet.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace tavrin {

// The packets of a movie's kept streams, read ahead of the decoder on demand. Peeking at
// what comes next tells which packet holds a wanted picture before any is handed over,
// so decoding can stop right after it.
class PacketLookahead {
public:
    explicit PacketLookahead(FormatContext& file) : file_(file) {}

    // The next packet: one read ahead, else a new one from the file. False at the end.
    bool read(Packet& packet);
    // Forgets what was read ahead; after a seek.
    void clear() { ahead_.clear(); }
    // The next packet, kept for read(); null at the end.
    const AVPacket* peek();

    // The earliest presentation time at or after `from` among the packets still to come,
    // once no later packet can show before it: a picture follows at most `reorderLimit`
    // packets that show after it. Nothing when the movie ends first without one, a packet
    // has no time, or it lies further ahead than kMostAhead packets.
    std::optional<std::int64_t> firstShownFrom(std::int64_t from, int reorderLimit);

    // Packets held at most: a second and a half of 30 fps video. Looking further would hold
    // much memory for a long run of large pictures, to save little.
    static constexpr std::size_t kMostAhead = 48;

private:
    FormatContext& file_;
    std::deque<Packet> ahead_;
};

} // namespace tavrin
