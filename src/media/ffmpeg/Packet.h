#pragma once

#include <memory>

struct AVPacket;

namespace tavrin {

// Owner of one AVPacket. Reused across reads: unref() drops the payload, keeps the packet.
class Packet {
public:
    Packet(); // throws MediaError when FFmpeg cannot allocate

    AVPacket* get() const { return packet_.get(); }
    AVPacket* operator->() const { return packet_.get(); }
    void unref();

private:
    struct Deleter {
        void operator()(AVPacket* packet) const;
    };
    std::unique_ptr<AVPacket, Deleter> packet_;
};

} // namespace tavrin
