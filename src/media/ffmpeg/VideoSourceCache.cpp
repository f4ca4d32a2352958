#include "media/ffmpeg/VideoSourceCache.h"

#include <malloc.h>

namespace tavrin {

namespace {

// Frame threads per decoder. Two decode 1080p well ahead of the encoder; each more holds
// pictures of its own and delays the first picture after an open or a seek by one more.
constexpr int kDecoderThreads = 2;
// At 2160p a second frame thread holds some 20 MB more (a picture, and for HEVC its motion
// tables): larger pictures get slice threads, which decode rows side by side where the
// stream allows it, and otherwise leave decoding to one core.
constexpr std::int64_t kFrameThreadedPixels = 1920 * 1088;

} // namespace

VideoSourceCache::VideoSourceCache(std::shared_ptr<VideoSourcePool> pool)
    : pool_(std::move(pool)) {}

VideoSourceCache::~VideoSourceCache() {
    for (Entry& entry : open_)
        close(entry);
}

void VideoSourceCache::close(Entry& entry) {
    closedSeeks_ += entry.source->seekCount() - entry.seeksBefore;
    if (pool_)
        pool_->giveBack(entry.path, std::move(entry.source));
    entry.source.reset();
}

const AVFrame* VideoSourceCache::frameAt(const QString& path, double seconds) {
    Entry& entry = entryFor(path);
    entry.used = true;
    return entry.source->frameAt(seconds);
}

void VideoSourceCache::closeUnused() {
    closeUnusedSoFar();
    for (Entry& entry : open_)
        entry.used = false;
}

void VideoSourceCache::closeAll() {
    for (Entry& entry : open_)
        entry.used = false;
    closeUnusedSoFar();
}

void VideoSourceCache::closeUnusedSoFar() {
    const auto before = open_.size();
    for (auto entry = open_.begin(); entry != open_.end();) {
        if (entry->used) {
            ++entry;
        } else {
            close(*entry);
            entry = open_.erase(entry);
        }
    }
    // A closed decoder frees tens of megabytes in pieces the allocator would otherwise
    // keep for itself; give them back before the next decoder fills its own.
    if (open_.size() != before && !pool_)
        malloc_trim(0);
}

int VideoSourceCache::seekCount() const {
    int count = closedSeeks_;
    for (const Entry& entry : open_)
        count += entry.source->seekCount() - entry.seeksBefore;
    return count;
}

VideoSourceCache::Entry& VideoSourceCache::entryFor(const QString& path) {
    for (Entry& entry : open_) {
        if (entry.path == path)
            return entry;
    }
    // At a cut the decoder of the cut before goes before the next one opens, so two never
    // hold their frames at once.
    closeUnusedSoFar();
    auto source =
        pool_ ? pool_->take(path)
              : std::make_unique<VideoFrameSource>(path, kDecoderThreads, kFrameThreadedPixels);
    const int seeksBefore = source->seekCount();
    open_.push_back({path, std::move(source), false, seeksBefore});
    return open_.back();
}

} // namespace tavrin
