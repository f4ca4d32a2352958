/*
 * Allocates, empties and frees an AVPacket, throwing MediaError when allocation fails.
 */
#include "media/ffmpeg/Packet.h"

#include "media/ffmpeg/MediaError.h"

extern "C" {
#include <libavcodec/packet.h>
}

namespace tavrin {

Packet::Packet() : packet_(av_packet_alloc()) {
    if (!packet_)
        throw MediaError(MediaError::Kind::decodeFailed, QStringLiteral("av_packet_alloc"));
}

void Packet::unref() {
    av_packet_unref(packet_.get());
}

void Packet::Deleter::operator()(AVPacket* packet) const {
    // Also drops a payload still referenced, so no unref() is needed first.
    av_packet_free(&packet);
}

} // namespace tavrin
