#pragma once

#include "media/ffmpeg/VideoFrameSource.h"

#include <QString>

#include <functional>
#include <list>
#include <memory>
#include <mutex>

namespace tavrin {

// Open picture decoders between renderers. The preview makes a new renderer for every
// rebuild, mostly of the same recordings; handing the old renderer's decoders to the new
// one spares opening the files again, and they still hold the pictures they decoded last,
// which are the ones a rebuild shows first. Only a few wait here at a time: a 1080p
// decoder holds tens of megabytes. Safe to use from several threads.
class VideoSourcePool {
public:
    // Opens a decoder for a file when none of it waits here; may throw MediaError.
    using Opener = std::function<std::unique_ptr<VideoFrameSource>(const QString& path)>;

    explicit VideoSourcePool(Opener open, int maxWaiting = kMaxWaiting);
    VideoSourcePool(const VideoSourcePool&) = delete;
    VideoSourcePool& operator=(const VideoSourcePool&) = delete;

    // A waiting decoder of the file, else a newly opened one. Throws what opening throws.
    std::unique_ptr<VideoFrameSource> take(const QString& path);
    // Keeps the decoder for the next take() of its file; the longest waiting one closes when
    // too many wait.
    void giveBack(const QString& path, std::unique_ptr<VideoFrameSource> source);
    int waitingCount() const;

    // A rebuild shows one moment of one recording; a second decoder covers a backdrop
    // drawn from another file.
    static constexpr int kMaxWaiting = 2;

private:
    struct Waiting {
        QString path;
        std::unique_ptr<VideoFrameSource> source;
    };

    const Opener open_;
    const int maxWaiting_;
    mutable std::mutex mutex_;
    std::list<Waiting> waiting_; // the longest waiting first
};

} // namespace tavrin
