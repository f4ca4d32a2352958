#pragma once

#include "media/VideoFrameSource.h"

#include <QString>

#include <cstdint>
#include <list>
#include <memory>

struct AVFrame;

namespace tavrin {

// The open picture decoders of one renderer, one per file. Asking a file again goes on from
// where its decoder stands, so pictures pulled in order are decoded once and never seek.
// Decoders hold many frames, so only the few used last stay open.
class VideoSourceCache {
public:
    // The frame of the file's picture track on screen at `seconds` (its own clock), valid
    // until the next call for the same file. Throws MediaError.
    const AVFrame* frameAt(const QString& path, double seconds);

    // How often the decoders have sought so far, closed ones included.
    int seekCount() const;

private:
    struct Entry {
        QString path;
        std::unique_ptr<VideoFrameSource> source;
    };

    VideoFrameSource& sourceFor(const QString& path);

    // Most recently used first.
    std::list<Entry> open_;
    int closedSeeks_ = 0;
};

} // namespace tavrin
