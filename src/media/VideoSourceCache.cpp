#include "media/VideoSourceCache.h"

namespace tavrin {

namespace {

// A cut, its backdrop and the next cut's file, with one to spare for a file used again.
constexpr std::size_t kMaxOpenSources = 3;

} // namespace

const AVFrame* VideoSourceCache::frameAt(const QString& path, double seconds) {
    return sourceFor(path).frameAt(seconds);
}

int VideoSourceCache::seekCount() const {
    int count = closedSeeks_;
    for (const Entry& entry : open_)
        count += entry.source->seekCount();
    return count;
}

VideoFrameSource& VideoSourceCache::sourceFor(const QString& path) {
    for (auto entry = open_.begin(); entry != open_.end(); ++entry) {
        if (entry->path == path) {
            open_.splice(open_.begin(), open_, entry);
            return *open_.front().source;
        }
    }
    auto source = std::make_unique<VideoFrameSource>(path);
    while (open_.size() >= kMaxOpenSources) {
        closedSeeks_ += open_.back().source->seekCount();
        open_.pop_back();
    }
    open_.push_front({path, std::move(source)});
    return *open_.front().source;
}

} // namespace tavrin
