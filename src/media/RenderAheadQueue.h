#pragma once

#include "media/Frame.h"
#include "media/FrameRenderer.h"
#include "media/ScaleContext.h"

#include <QImage>

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace tavrin {

// An export's pictures, rendered on a thread of their own a few frames ahead of the
// encoder and converted to its 4:2:0 BT.709 frames: frame n shows time n / 30 s and has
// pts n. Rendering overlaps encoding while the muxer stays on the caller's thread.
class RenderAheadQueue {
public:
    // Takes the renderer; `format` describes the frames to hand out (pixel format, size,
    // colour tags). Rendering starts at once.
    RenderAheadQueue(std::unique_ptr<FrameRenderer> renderer, int frameCount,
                     const AVFrame* format);
    // Stops the render thread and waits for it.
    ~RenderAheadQueue();
    RenderAheadQueue(const RenderAheadQueue&) = delete;
    RenderAheadQueue& operator=(const RenderAheadQueue&) = delete;

    // The next frame in order, or nullptr after the last. Rethrows what stopped the render
    // thread. Give the frame back with recycle() once the encoder has taken it.
    std::unique_ptr<Frame> next();
    void recycle(std::unique_ptr<Frame> frame);

private:
    void renderAll(std::stop_token token);
    std::unique_ptr<Frame> takeFree(std::stop_token token);

    std::unique_ptr<FrameRenderer> renderer_;
    const int frameCount_;
    ScaleContext converter_;
    QImage picture_;

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<std::unique_ptr<Frame>> free_;
    std::deque<std::unique_ptr<Frame>> ready_;
    bool finished_ = false;
    std::exception_ptr error_;
    std::jthread thread_;
};

} // namespace tavrin
