#pragma once

#include "media/composition/FrameGrid.h"
#include "media/playback/PreviewFrameSource.h"

#include <QImage>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace tavrin {

// Renders a composition's pictures a few frames ahead of playback on a worker thread.
// Every seek starts over and makes all earlier work stale (a generation number), so the
// latest seek wins; frames whose time is past are skipped rather than rendered late. A
// picture cannot be stopped halfway, so a new source gets a new worker at once and the
// old one goes when its last picture is done, instead of making the new one wait.
class FrameRenderQueue {
public:
    struct RenderedFrame {
        int index = 0;
        double time = 0;
        QImage image;
    };

    // onReady runs on the worker thread after each frame that is put in the queue.
    explicit FrameRenderQueue(std::function<void()> onReady);
    ~FrameRenderQueue();
    FrameRenderQueue(const FrameRenderQueue&) = delete;
    FrameRenderQueue& operator=(const FrameRenderQueue&) = delete;

    // Renders from the new source: `first` exactly, then the frames of the grid after it.
    void start(std::shared_ptr<PreviewFrameSource> source, FrameGrid grid, double first);
    // The same source from another time.
    void seek(double first);
    // Renders nothing more until the next start.
    void clear();
    // Where playback is: no frame before its frame is rendered any more, and rendering
    // stays a few frames ahead of it.
    void setPlayhead(double seconds);
    // The latest rendered frame at or before `seconds`; the ones before it are dropped.
    std::optional<RenderedFrame> takeDue(double seconds);

private:
    struct Job {
        std::shared_ptr<PreviewFrameSource> source;
        std::uint64_t generation = 0;
        int index = 0;
        double time = 0;
        bool first = false;
    };
    struct Retiring {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void restartLocked(double first);
    bool hasWorkLocked() const;
    Job nextJobLocked();
    void startWorker();
    void run(std::stop_token token, std::atomic<bool>& done);
    void render(const Job& job);

    std::function<void()> onReady_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::shared_ptr<PreviewFrameSource> source_;
    FrameGrid grid_;
    std::uint64_t generation_ = 0;
    std::optional<double> pendingFirst_;
    // The first picture after a start or seek is rendered and not taken yet.
    bool firstWaiting_ = false;
    int nextIndex_ = 0;
    double playhead_ = 0;
    std::deque<RenderedFrame> ready_;
    std::uint64_t failedGeneration_ = 0;

    // Touched by the owner's thread only.
    std::list<Retiring> retiring_;
    std::shared_ptr<std::atomic<bool>> workerDone_;
    std::jthread worker_;
};

} // namespace tavrin
