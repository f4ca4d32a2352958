#include "media/ffmpeg/PacketLookahead.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
}

#include <utility>

namespace tavrin {

bool PacketLookahead::read(Packet& packet) {
    if (ahead_.empty())
        return file_.readPacket(packet);
    packet = std::move(ahead_.front());
    ahead_.pop_front();
    return true;
}

const AVPacket* PacketLookahead::peek() {
    if (ahead_.empty()) {
        Packet next;
        if (!file_.readPacket(next))
            return nullptr;
        ahead_.push_back(std::move(next));
    }
    return ahead_.front().get();
}

std::optional<std::int64_t> PacketLookahead::firstShownFrom(std::int64_t from, int reorderLimit) {
    std::optional<std::int64_t> earliest;
    int showingLater = 0; // packets seen that show at or after `from`
    for (std::size_t at = 0;; ++at) {
        if (at == kMostAhead)
            return std::nullopt;
        if (at == ahead_.size()) {
            Packet next;
            if (!file_.readPacket(next))
                return earliest; // nothing comes after the end
            ahead_.push_back(std::move(next));
        }
        const std::int64_t pts = ahead_[at]->pts;
        if (pts == AV_NOPTS_VALUE)
            return std::nullopt;
        if (pts < from)
            continue;
        if (!earliest || pts < *earliest)
            earliest = pts;
        // A later packet showing between `from` and `earliest` would follow more pictures
        // that show after it than reordering allows; and nothing shows before `from` itself.
        if (++showingLater > reorderLimit || *earliest == from)
            return earliest;
    }
}

} // namespace tavrin
