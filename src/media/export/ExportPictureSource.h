#pragma once

#include "media/composition/BuiltComposition.h"
#include "media/ffmpeg/Frame.h"
#include "media/ffmpeg/VideoSourcePool.h"
#include "media/render/FramePlanner.h"
#include "media/render/PlanarFramePainter.h"
#include "media/render/RenderedCaption.h"

#include <QList>
#include <QSize>

#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace tavrin {

// An export's pictures, drawn ahead of the encoder and handed out in order: frame n shows
// time n / 30 s, has pts n and is an 8-bit 4:2:0 BT.709 picture of the composition's render
// size. The frames are cut into spans, one per instruction (cut); workers, each with decoders
// of its own, take the spans in order and draw their frames into a small pool. A worker
// draws frame n only once n is among the next `framesAhead` frames the encoder will take,
// so at most that many pictures wait, whatever the worker count. It decodes the frame a
// few frames earlier, while the encoder takes the frames before: a recording opens and
// its decoder gets going before its cut's pictures are wanted (with several workers, while
// the cut before is still being drawn). Stopping (destroying it) wakes every
// worker at once; each finishes at most the picture it is drawing.
class ExportPictureSource {
public:
    struct Options {
        // How many cuts may be drawn at once, each with its decoders open. One draws the
        // cuts one after the other, opening a cut's recording once the cut before has
        // closed its own: the least memory.
        int workers = 1;
        int framesAhead = 3;
        // Where the workers' decoders come from; without it each opens its own with the
        // default threading.
        std::shared_ptr<VideoSourcePool> decoders;
    };

    ExportPictureSource(const BuiltComposition& composition, QList<RenderedCaption> captions,
                        int frameCount, Options options);
    ExportPictureSource(const BuiltComposition& composition, QList<RenderedCaption> captions,
                        int frameCount);
    // Stops the workers and waits for them.
    ~ExportPictureSource();
    ExportPictureSource(const ExportPictureSource&) = delete;
    ExportPictureSource& operator=(const ExportPictureSource&) = delete;

    QSize frameSize() const { return frameSize_; }

    // The next frame in order, or nullptr after the last. Rethrows what stopped a worker.
    // Give the frame back with recycle() once the encoder has taken it.
    std::unique_ptr<Frame> next();
    void recycle(std::unique_ptr<Frame> frame);

    // For tests and benchmarks: the pictures allocated, and the most spans drawn at once
    // (each with its decoders open).
    int framesAllocated() const;
    int mostSpansAtOnce() const;

private:
    struct Span {
        int first = 0;
        int end = 0; // one past the last frame
    };

    void work(std::stop_token token);
    void drawSpan(std::stop_token token, std::size_t span, FramePlanner& planner,
                  PlanarFramePainter& painter);
    std::optional<std::size_t> claimSpan(std::stop_token token);
    void finishSpan();
    bool waitForTurn(std::stop_token token, int index, int ahead);
    std::unique_ptr<Frame> takeFree(std::stop_token token, int index);
    void fail(std::exception_ptr error);

    BuiltComposition composition_;
    QList<RenderedCaption> captions_;
    int frameCount_;
    Options options_;
    QSize frameSize_;
    std::vector<Span> spans_;

    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    std::vector<std::unique_ptr<Frame>> free_;
    std::map<int, std::unique_ptr<Frame>> ready_;
    int allocated_ = 0;
    int nextOut_ = 0;
    std::size_t nextSpan_ = 0;
    int spansDrawing_ = 0;
    int mostSpansAtOnce_ = 0;
    std::exception_ptr error_;
    // Last: the workers stop before anything they use goes.
    std::vector<std::jthread> workers_;
};

} // namespace tavrin
