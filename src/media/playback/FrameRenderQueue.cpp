#include "media/playback/FrameRenderQueue.h"

#include "storage/DiagnosticsLog.h"

#include <algorithm>

namespace tavrin {

namespace {
// Frames rendered beyond the one on screen: enough to ride out a slow frame, few enough
// that a seek throws little away.
constexpr int kFramesAhead = 5;
// Frame times are sums of doubles; this keeps a frame due at its own time.
constexpr double kDueTolerance = 1e-6;
} // namespace

FrameRenderQueue::FrameRenderQueue(std::function<void()> onReady) : onReady_(std::move(onReady)) {
    startWorker();
}

FrameRenderQueue::~FrameRenderQueue() {
    worker_.request_stop();
    for (Retiring& old : retiring_)
        old.thread.request_stop();
    // The jthreads join as they go.
}

void FrameRenderQueue::startWorker() {
    workerDone_ = std::make_shared<std::atomic<bool>>(false);
    worker_ =
        std::jthread([this, done = workerDone_](std::stop_token token) { run(token, *done); });
}

void FrameRenderQueue::start(std::shared_ptr<PreviewFrameSource> source, FrameGrid grid,
                             double first) {
    {
        std::lock_guard lock(mutex_);
        // Under the lock, so the old worker cannot take a picture of the new source.
        worker_.request_stop();
        source_ = std::move(source);
        grid_ = grid;
        restartLocked(first);
    }
    // Workers that are done can be joined without waiting.
    retiring_.remove_if([](const Retiring& old) { return old.done->load(); });
    retiring_.push_back({std::move(worker_), workerDone_});
    startWorker();
}

void FrameRenderQueue::seek(double first) {
    std::lock_guard lock(mutex_);
    restartLocked(first);
}

void FrameRenderQueue::clear() {
    std::lock_guard lock(mutex_);
    source_.reset();
    ++generation_;
    pendingFirst_.reset();
    ready_.clear();
}

void FrameRenderQueue::restartLocked(double first) {
    ++generation_;
    ready_.clear();
    pendingFirst_ = grid_.clampToLastFrame(first);
    firstWaiting_ = false;
    nextIndex_ = grid_.indexAt(*pendingFirst_) + 1;
    playhead_ = *pendingFirst_;
    wake_.notify_all();
}

void FrameRenderQueue::setPlayhead(double seconds) {
    std::lock_guard lock(mutex_);
    playhead_ = seconds;
    wake_.notify_all();
}

std::optional<FrameRenderQueue::RenderedFrame> FrameRenderQueue::takeDue(double seconds) {
    std::lock_guard lock(mutex_);
    auto due = ready_.end();
    for (auto it = ready_.begin(); it != ready_.end() && it->time <= seconds + kDueTolerance; ++it)
        due = it;
    if (due == ready_.end())
        return std::nullopt;
    RenderedFrame frame = std::move(*due);
    ready_.erase(ready_.begin(), due + 1);
    if (firstWaiting_) {
        firstWaiting_ = false;
        wake_.notify_all();
    }
    return frame;
}

bool FrameRenderQueue::hasWorkLocked() const {
    if (!source_)
        return false;
    if (pendingFirst_)
        return true;
    // The picture asked for goes out before any other work competes with it for the cores.
    if (firstWaiting_)
        return false;
    return nextIndex_ <= grid_.lastIndex() && nextIndex_ <= grid_.indexAt(playhead_) + kFramesAhead;
}

FrameRenderQueue::Job FrameRenderQueue::nextJobLocked() {
    Job job{source_, generation_, 0, 0};
    if (pendingFirst_) {
        job.time = *pendingFirst_;
        job.index = grid_.indexAt(job.time);
        pendingFirst_.reset();
        job.first = true;
        return job;
    }
    // A frame whose time is over would only be shown late: skip to the one on screen.
    nextIndex_ = std::max(nextIndex_, grid_.indexAt(playhead_));
    job.index = nextIndex_++;
    job.time = grid_.timeOf(job.index);
    return job;
}

void FrameRenderQueue::run(std::stop_token token, std::atomic<bool>& done) {
    while (!token.stop_requested()) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, token, [this] { return hasWorkLocked(); }) ||
                token.stop_requested())
                break;
            job = nextJobLocked();
        }
        render(job);
    }
    done = true;
}

void FrameRenderQueue::render(const Job& job) {
    QImage image;
    QString failure;
    try {
        image = job.source->pictureAt(job.time);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    {
        std::lock_guard lock(mutex_);
        if (job.generation != generation_)
            return;
        if (image.isNull()) {
            // Once per seek is enough to tell a broken source from a slow one.
            if (failedGeneration_ != job.generation)
                logError(QStringLiteral("Preview frame at %1 s failed: %2")
                             .arg(job.time)
                             .arg(failure.isEmpty() ? QStringLiteral("no picture") : failure));
            failedGeneration_ = job.generation;
            return;
        }
        ready_.push_back({job.index, job.time, std::move(image)});
        firstWaiting_ = job.first;
    }
    onReady_();
}

} // namespace tavrin
