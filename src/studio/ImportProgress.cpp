#include "studio/ImportProgress.h"

#include <utility>

namespace tavrin {

void ImportProgress::add(const VideoAsset& clip) {
    const std::scoped_lock lock(mutex_);
    unrecorded_.append(clip);
}

QList<VideoAsset> ImportProgress::takeUnrecorded() {
    const std::scoped_lock lock(mutex_);
    return std::exchange(unrecorded_, {});
}

} // namespace tavrin
