/*
 * A fixed set of frames circles between the render thread and the caller: takeFree draws from
 * free_, renderAll fills the frame and puts it in ready_, next hands it out and recycle returns
 * it. Both deques, finished_ and error_ are shared under mutex_, and changed_ wakes either side.
 * No frame is made after construction, so a caller that keeps them all stalls the rendering.
 */
#include "media/RenderAheadQueue.h"

#include "media/MediaError.h"
#include "media/MediaTime.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace tavrin {

namespace {

// Enough to cover a stall at a cut (a new source opening) without holding much memory.
constexpr int kFramesAhead = 4;
constexpr std::int32_t kFramesPerSecond = 30;

} // namespace

RenderAheadQueue::RenderAheadQueue(std::unique_ptr<FrameRenderer> renderer, int frameCount,
                                   const AVFrame* format)
    : renderer_(std::move(renderer)), frameCount_(frameCount) {
    for (int i = 0; i < kFramesAhead; ++i) {
        auto frame = std::make_unique<Frame>();
        (*frame)->format = format->format;
        (*frame)->width = format->width;
        (*frame)->height = format->height;
        (*frame)->colorspace = format->colorspace;
        (*frame)->color_range = format->color_range;
        (*frame)->color_primaries = format->color_primaries;
        (*frame)->color_trc = format->color_trc;
        frame->allocateBuffers();
        free_.push_back(std::move(frame));
    }
    // Started once free_ is filled, which therefore needs no lock above.
    thread_ = std::jthread([this](std::stop_token token) { renderAll(token); });
}

// thread_ is declared last, so it is destroyed first and joins while the mutex and queues still
// exist.
RenderAheadQueue::~RenderAheadQueue() {
    thread_.request_stop();
    changed_.notify_all();
}

std::unique_ptr<Frame> RenderAheadQueue::next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !ready_.empty() || finished_; });
    // Ready frames go out before a failure is reported: if frame 7 fails, frames 0 to 6 are still
    // delivered.
    if (!ready_.empty()) {
        auto frame = std::move(ready_.front());
        ready_.pop_front();
        return frame;
    }
    if (error_)
        std::rethrow_exception(error_);
    return nullptr;
}

void RenderAheadQueue::recycle(std::unique_ptr<Frame> frame) {
    {
        const std::lock_guard lock(mutex_);
        free_.push_back(std::move(frame));
    }
    changed_.notify_all();
}

std::unique_ptr<Frame> RenderAheadQueue::takeFree(std::stop_token token) {
    std::unique_lock lock(mutex_);
    // False means a stop was requested while no frame was free; renderAll then ends without an
    // error.
    if (!changed_.wait(lock, token, [&] { return !free_.empty(); }))
        return nullptr;
    auto frame = std::move(free_.front());
    free_.pop_front();
    return frame;
}

void RenderAheadQueue::renderAll(std::stop_token token) {
    try {
        for (int index = 0; index < frameCount_; ++index) {
            std::unique_ptr<Frame> frame = takeFree(token);
            if (!frame)
                break;
            // The encoder may still hold a reference to the last picture in this frame.
            checkAV(av_frame_make_writable(frame->get()), MediaError::Kind::encodeFailed,
                    "av_frame_make_writable");
            // Drawn outside the lock, so next and recycle can run meanwhile. Index 45 is drawn at
            // 45 / 30 = 1.5 s.
            renderer_->render(MediaTime(index, kFramesPerSecond), picture_);
            converter_.convert(picture_, frame->get());
            (*frame)->pts = index;
            {
                const std::lock_guard lock(mutex_);
                ready_.push_back(std::move(frame));
            }
            changed_.notify_all();
        }
    } catch (...) {
        const std::lock_guard lock(mutex_);
        error_ = std::current_exception();
    }
    {
        // Set after error_, so a caller that sees the end also sees its cause.
        const std::lock_guard lock(mutex_);
        finished_ = true;
    }
    changed_.notify_all();
}

} // namespace tavrin
