#pragma once

#include "media/ffmpeg/VideoFrameSource.h"
#include "media/ffmpeg/VideoSourcePool.h"

#include <QString>

#include <list>
#include <memory>

struct AVFrame;

namespace tavrin {

// The open picture decoders of one renderer, one per file. Asking a file again goes on from
// where its decoder stands, so pictures pulled in order are decoded once and never seek.
// A 1080p decoder holds tens of megabytes of frames, so the renderer closes those the
// last frame did not use.
class VideoSourceCache {
public:
    // Opens its own decoders and closes them when done with them.
    VideoSourceCache() = default;
    // Takes its decoders from the pool and gives them back instead of closing them.
    explicit VideoSourceCache(std::shared_ptr<VideoSourcePool> pool);
    ~VideoSourceCache();
    VideoSourceCache(const VideoSourceCache&) = delete;
    VideoSourceCache& operator=(const VideoSourceCache&) = delete;

    // The frame of the file's picture track on screen at `seconds` (its own clock), valid
    // until the next call for the same file. Throws MediaError.
    const AVFrame* frameAt(const QString& path, double seconds);

    // Closes the decoders that no frameAt() call has used since the last closeUnused(): call
    // it after each frame. A decoder unused so far in a frame is also closed when another
    // file has to be opened.
    void closeUnused();
    // Closes every decoder.
    void closeAll();

    // How often the decoders have sought so far, closed ones included.
    int seekCount() const;

private:
    struct Entry {
        QString path;
        std::unique_ptr<VideoFrameSource> source;
        bool used = false;
        // A decoder from the pool has sought for other renderers before.
        int seeksBefore = 0;
    };

    Entry& entryFor(const QString& path);
    void closeUnusedSoFar();
    void close(Entry& entry);

    std::shared_ptr<VideoSourcePool> pool_;
    std::list<Entry> open_;
    int closedSeeks_ = 0;
};

} // namespace tavrin
