#pragma once

namespace tavrin {

// How a decoder uses threads: on several frames at once, where the codec can (fastest, but
// every frame in flight holds pictures of its own), or on the parts of one frame (no more
// pictures; only streams cut into slices or wavefront rows gain, as HEVC often is).
struct DecoderThreads {
    enum class Kind { frames, slices };

    // 0 lets FFmpeg choose.
    int count = 0;
    Kind kind = Kind::frames;
};

} // namespace tavrin
