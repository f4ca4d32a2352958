#pragma once

#include "model/VideoAsset.h"

#include <QList>

#include <mutex>

namespace tavrin {

// The clips a running import has made so far, shared by its worker, which adds each as it is
// made, and the main thread, which records them; also before the import ends, when the user
// quits while a file's read hangs. Each clip is handed out once.
class ImportProgress {
public:
    void add(const VideoAsset& clip);
    // The clips made and not handed out yet, in the order they were made.
    QList<VideoAsset> takeUnrecorded();

private:
    std::mutex mutex_;
    QList<VideoAsset> unrecorded_;
};

} // namespace tavrin
