#pragma once

#include <memory>

struct AVFrame;

namespace tavrin {

// Owner of one AVFrame. Movable; unref() drops the picture or samples, keeps the frame.
class Frame {
public:
    Frame(); // throws MediaError when FFmpeg cannot allocate

    AVFrame* get() const { return frame_.get(); }
    AVFrame* operator->() const { return frame_.get(); }
    void unref();
    // Allocates buffers for the format, size or sample count already set on the frame.
    void allocateBuffers();

private:
    struct Deleter {
        void operator()(AVFrame* frame) const;
    };
    std::unique_ptr<AVFrame, Deleter> frame_;
};

} // namespace tavrin
