#include "media/export/ExportPictureSource.h"

#include "media/composition/MediaTime.h"
#include "media/ffmpeg/MediaError.h"
#include "media/render/PlanarDrawing.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>

namespace tavrin {

namespace {

constexpr std::int32_t kFramesPerSecond = 30;
// How many frames before its picture is wanted a frame is decoded: enough to open a
// recording and fill its decoder at a cut (some tens of milliseconds) while the encoder
// takes the frames before.
constexpr int kDecodedAhead = 8;

// Runs of consecutive frames that fall in the same instruction (or in none).
template <typename Span> std::vector<Span> spansOf(const VideoComposition* video, int frameCount) {
    std::vector<Span> spans;
    const VideoInstruction* current = nullptr;
    for (int index = 0; index < frameCount; ++index) {
        const VideoInstruction* instruction =
            video ? video->instructionAt(MediaTime(index, kFramesPerSecond)) : nullptr;
        if (spans.empty() || instruction != current)
            spans.push_back({index, index});
        spans.back().end = index + 1;
        current = instruction;
    }
    return spans;
}

} // namespace

ExportPictureSource::ExportPictureSource(const BuiltComposition& composition,
                                         QList<RenderedCaption> captions, int frameCount)
    : ExportPictureSource(composition, std::move(captions), frameCount, Options{}) {}

ExportPictureSource::ExportPictureSource(const BuiltComposition& composition,
                                         QList<RenderedCaption> captions, int frameCount,
                                         Options options)
    : composition_(composition), captions_(std::move(captions)),
      frameCount_(std::max(frameCount, 0)), options_(options),
      frameSize_(composition.renderSize.toSize()),
      spans_(spansOf<Span>(composition.videoComposition.get(), frameCount_)) {
    options_.framesAhead = std::max(options_.framesAhead, 1);
    const int workers = std::clamp(options_.workers, 1, std::max(1, int(spans_.size())));
    for (int i = 0; i < workers; ++i)
        workers_.emplace_back([this](std::stop_token token) { work(token); });
}

ExportPictureSource::~ExportPictureSource() {
    for (std::jthread& worker : workers_)
        worker.request_stop();
}

std::unique_ptr<Frame> ExportPictureSource::next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock,
                  [&] { return error_ || nextOut_ >= frameCount_ || ready_.contains(nextOut_); });
    if (error_)
        std::rethrow_exception(error_);
    if (nextOut_ >= frameCount_)
        return nullptr;
    auto found = ready_.find(nextOut_);
    std::unique_ptr<Frame> frame = std::move(found->second);
    ready_.erase(found);
    ++nextOut_;
    changed_.notify_all();
    return frame;
}

void ExportPictureSource::recycle(std::unique_ptr<Frame> frame) {
    {
        const std::lock_guard lock(mutex_);
        free_.push_back(std::move(frame));
    }
    changed_.notify_all();
}

int ExportPictureSource::framesAllocated() const {
    const std::lock_guard lock(mutex_);
    return allocated_;
}

int ExportPictureSource::mostSpansAtOnce() const {
    const std::lock_guard lock(mutex_);
    return mostSpansAtOnce_;
}

void ExportPictureSource::work(std::stop_token token) {
    try {
        FramePlanner planner(composition_, frameSize_, options_.decoders);
        PlanarFramePainter painter(captions_, planner.outputScale());
        while (const std::optional<std::size_t> span = claimSpan(token)) {
            drawSpan(token, *span, planner, painter);
            if (token.stop_requested())
                return;
            // Its decoders and buffers go before this worker waits for another cut.
            planner.closeSources();
            painter.releaseBuffers();
            finishSpan();
        }
    } catch (...) {
        fail(std::current_exception());
    }
}

std::optional<std::size_t> ExportPictureSource::claimSpan(std::stop_token token) {
    const std::lock_guard lock(mutex_);
    if (error_ || token.stop_requested() || nextSpan_ >= spans_.size())
        return std::nullopt;
    return nextSpan_++;
}

void ExportPictureSource::drawSpan(std::stop_token token, std::size_t span, FramePlanner& planner,
                                   PlanarFramePainter& painter) {
    for (int index = spans_[span].first; index < spans_[span].end; ++index) {
        // The frame is decoded before a picture is free to draw it in, a little ahead of
        // its turn: a new cut's recording opens and its decoder gets going while the
        // encoder still takes the cut before.
        if (!waitForTurn(token, index, options_.framesAhead + kDecodedAhead))
            return;
        if (index == spans_[span].first) {
            const std::lock_guard lock(mutex_);
            mostSpansAtOnce_ = std::max(mostSpansAtOnce_, ++spansDrawing_);
        }
        const MediaTime time(index, kFramesPerSecond);
        const FramePlan plan = planner.plan(time);
        std::unique_ptr<Frame> frame = takeFree(token, index);
        if (!frame)
            return;
        // The encoder may still hold a reference to the last picture in this frame.
        checkAV(av_frame_make_writable(frame->get()), MediaError::Kind::encodeFailed,
                "av_frame_make_writable");
        painter.paint(plan, time.seconds(), frame->get());
        (*frame)->pts = index;
        {
            const std::lock_guard lock(mutex_);
            ready_.emplace(index, std::move(frame));
        }
        changed_.notify_all();
    }
}

void ExportPictureSource::finishSpan() {
    const std::lock_guard lock(mutex_);
    --spansDrawing_;
}

bool ExportPictureSource::waitForTurn(std::stop_token token, int index, int ahead) {
    std::unique_lock lock(mutex_);
    return changed_.wait(lock, token, [&] { return error_ || index < nextOut_ + ahead; }) &&
           !error_;
}

// A picture to draw frame `index` into, once that frame is among the next framesAhead the
// encoder takes; nothing when the source stops. The pool never holds more than framesAhead
// + 1 pictures: the encoder's one and those waiting.
std::unique_ptr<Frame> ExportPictureSource::takeFree(std::stop_token token, int index) {
    std::unique_lock lock(mutex_);
    const int poolSize = options_.framesAhead + 1;
    const bool ready = changed_.wait(lock, token, [&] {
        return error_ || (index < nextOut_ + options_.framesAhead &&
                          (!free_.empty() || allocated_ < poolSize));
    });
    if (!ready || error_)
        return nullptr;
    if (!free_.empty()) {
        std::unique_ptr<Frame> frame = std::move(free_.back());
        free_.pop_back();
        return frame;
    }
    ++allocated_;
    lock.unlock();
    auto frame = std::make_unique<Frame>();
    allocatePicture(*frame, frameSize_);
    return frame;
}

void ExportPictureSource::fail(std::exception_ptr error) {
    {
        const std::lock_guard lock(mutex_);
        if (!error_)
            error_ = error;
    }
    changed_.notify_all();
}

} // namespace tavrin
