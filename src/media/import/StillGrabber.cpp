#include "media/import/StillGrabber.h"

#include "model/Cancellation.h"

extern "C" {
#include <libavutil/cpu.h>
}

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <thread>
#include <vector>

namespace tavrin {

namespace {

// A single still jumps about and needs few frames: a short decoder pipeline answers sooner
// than one thread per core.
constexpr int kStillDecoderThreads = 2;
// Decoders reading one batch side by side. Each holds a few decoded pictures; beyond this
// the key frames each would have to decode outweigh what they share out.
constexpr int kMostRuns = 4;

} // namespace

StillGrabber::StillGrabber(const QString& path, double maxDimension)
    : path_(path), source_(path, kStillDecoderThreads), orientation_(source_.track().orientation()),
      stillSize_(fittedSize(source_.track().uprightSize(), maxDimension)),
      decodedSize_(orientation_.m11() == 0 ? stillSize_.transposed() : stillSize_) {}

QSize StillGrabber::fittedSize(QSize upright, double maxDimension) {
    if (upright.isEmpty())
        return QSize(1, 1);
    double scale = 1.0;
    if (maxDimension > 0)
        scale = std::min({1.0, maxDimension / upright.width(), maxDimension / upright.height()});
    return QSize(std::max(1, static_cast<int>(std::round(upright.width() * scale))),
                 std::max(1, static_cast<int>(std::round(upright.height() * scale))));
}

QImage StillGrabber::stillFrom(VideoFrameSource& source, double seconds,
                               VideoFrameSource::Then then) const {
    // A key frame inside the window needs no other picture decoded; otherwise the first
    // frame in the window needs the fewest.
    const double latest = seconds + kTolerance;
    const std::optional<double> keyFrame = source.keyFrameTime(latest);
    const QImage decoded = keyFrame && *keyFrame >= seconds - kTolerance
                               ? source.imageAt(*keyFrame, decodedSize_, QImage::Format_RGB32,
                                                {0, latest - *keyFrame}, then)
                               : source.imageAt(seconds, decodedSize_, QImage::Format_RGB32,
                                                {kTolerance, kTolerance}, then);
    if (orientation_.isIdentity())
        return decoded;
    return decoded.transformed(orientation_);
}

QImage StillGrabber::grab(double seconds) {
    return stillFrom(source_, seconds, VideoFrameSource::Then::jump);
}

QList<std::optional<QImage>> StillGrabber::grabEach(const QList<double>& times,
                                                    const std::stop_token& token) {
    throwIfCancelled(token);
    if (times.isEmpty())
        return {};
    const int cores = std::max(av_cpu_count(), 1);
    const StillPlan plan = StillPlan::make(
        times, kTolerance,
        [this](double seconds) { return source_.keyFrameTime(seconds).value_or(0.0); },
        std::min(cores, kMostRuns));
    const int decoderThreads = std::max(1, cores / static_cast<int>(plan.runs.size()));

    // Each run fills only its own places.
    std::vector<std::optional<QImage>> stills(times.size());
    {
        std::vector<std::jthread> others;
        for (std::size_t run = 1; run < plan.runs.size(); ++run)
            others.emplace_back(
                [&, run] { readRun(plan, plan.runs[run], times, decoderThreads, token, stills); });
        readRun(plan, plan.runs.front(), times, decoderThreads, token, stills);
    } // the other runs join here
    throwIfCancelled(token);
    return QList<std::optional<QImage>>(std::make_move_iterator(stills.begin()),
                                        std::make_move_iterator(stills.end()));
}

void StillGrabber::readRun(const StillPlan& plan, const StillPlan::Run& run,
                           const QList<double>& times, int decoderThreads,
                           const std::stop_token& token,
                           std::vector<std::optional<QImage>>& stills) const {
    std::optional<VideoFrameSource> source;
    try {
        source.emplace(path_, decoderThreads);
    } catch (const std::exception&) {
        return; // the movie would not open again: the run's stills stay empty
    }
    for (int at = run.begin; at < run.end && !token.stop_requested(); ++at) {
        const int index = plan.order[at];
        const auto then = plan.lastFromKeyFrame[at] ? VideoFrameSource::Then::jump
                                                    : VideoFrameSource::Then::readOn;
        try {
            stills[index] = stillFrom(*source, times[index], then);
        } catch (const std::exception&) {
            // this still only; the run goes on
        }
    }
}

} // namespace tavrin
