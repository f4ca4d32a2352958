/*
 * Keeps references to the last few decoded pictures, each with the time span it shows, so one can
 * be found again by time. When full, the one remembered longest ago goes first.
 */
#include "media/ffmpeg/RecentFrames.h"

#include "media/ffmpeg/MediaError.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>

namespace tavrin {

void RecentFrames::setCapacity(int count) {
    capacity_ = std::max(count, 0);
    while (static_cast<int>(entries_.size()) > capacity_)
        entries_.pop_front();
}

void RecentFrames::remember(const AVFrame* frame, std::int64_t start, std::int64_t end) {
    // An empty or reversed span could never match in showing().
    if (capacity_ == 0 || end <= start)
        return;
    // A picture seen again (a seek back over it) replaces its older copy.
    std::erase_if(entries_, [start](const Entry& entry) { return entry.start == start; });
    if (static_cast<int>(entries_.size()) == capacity_)
        entries_.pop_front();
    Entry entry;
    checkAV(av_frame_ref(entry.frame.get(), frame), MediaError::Kind::decodeFailed, "av_frame_ref");
    entry.start = start;
    entry.end = end;
    entries_.push_back(std::move(entry));
}

std::optional<RecentFrames::Picture> RecentFrames::showing(std::int64_t time) const {
    for (const Entry& entry : entries_) {
        // The end is exclusive: with spans 0 to 10 and 10 to 20, time 10 finds the second.
        if (entry.start <= time && time < entry.end)
            return Picture{entry.frame.get(), entry.start};
    }
    return std::nullopt;
}

} // namespace tavrin
