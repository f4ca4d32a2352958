#include "media/ffmpeg/VideoSourcePool.h"

#include <malloc.h>

namespace tavrin {

VideoSourcePool::VideoSourcePool(Opener open, int maxWaiting)
    : open_(std::move(open)), maxWaiting_(maxWaiting) {}

std::unique_ptr<VideoFrameSource> VideoSourcePool::take(const QString& path) {
    {
        const std::lock_guard lock(mutex_);
        // The one given back last has decoded the latest pictures.
        for (auto entry = waiting_.rbegin(); entry != waiting_.rend(); ++entry) {
            if (entry->path == path) {
                auto source = std::move(entry->source);
                waiting_.erase(std::next(entry).base());
                return source;
            }
        }
    }
    return open_(path);
}

void VideoSourcePool::giveBack(const QString& path, std::unique_ptr<VideoFrameSource> source) {
    if (!source)
        return;
    std::list<Waiting> closing;
    {
        const std::lock_guard lock(mutex_);
        waiting_.push_back({path, std::move(source)});
        while (static_cast<int>(waiting_.size()) > maxWaiting_)
            closing.splice(closing.end(), waiting_, waiting_.begin());
    }
    if (closing.empty())
        return;
    // Closed outside the lock: joining a decoder's threads takes a moment. The allocator
    // would otherwise keep the freed frames for itself.
    closing.clear();
    malloc_trim(0);
}

int VideoSourcePool::waitingCount() const {
    const std::lock_guard lock(mutex_);
    return static_cast<int>(waiting_.size());
}

} // namespace tavrin
