#include "media/import/FrameSampler.h"

#include "media/import/GreySignature.h"
#include "media/import/JPEGEncoding.h"
#include "media/import/StillGrabber.h"
#include "model/Cancellation.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace tavrin {

namespace {

// No candidate lies in the last this-many seconds of a clip.
constexpr double kEndMargin = 0.05;

struct Candidate {
    double time = 0;
    QImage image;
    GreySignature signature;
    double score = 0;
};

std::optional<Candidate> candidateOf(double time, const std::optional<QImage>& still,
                                     const std::optional<GreySignature>& reference) {
    if (!still)
        return std::nullopt; // it could not be grabbed
    Candidate candidate;
    candidate.time = time;
    candidate.image = *still;
    candidate.signature = GreySignature::of(candidate.image);
    candidate.score = reference ? candidate.signature.meanDifference(*reference) : 0.0;
    return candidate;
}

} // namespace

FrameSampler::FrameSampler()
    : FrameSampler(
          [](const QString& path, double maxDimension) -> std::unique_ptr<StillSource> {
              return std::make_unique<StillGrabber>(path, maxDimension);
          },
          encodeJPEG) {}

FrameSampler::FrameSampler(StillSourceFactory openStills, JPEGEncoder encode)
    : openStills_(std::move(openStills)), encode_(std::move(encode)) {}

int FrameSampler::frameBudget(int clipCount, double totalDuration, int maxFrames,
                              double secondsPerFrame) {
    if (clipCount <= 0 || !(totalDuration > 0) || !std::isfinite(totalDuration) || maxFrames < 1)
        return 0;
    const double perFootage = std::ceil(totalDuration / secondsPerFrame);
    return static_cast<int>(
        std::min(std::max(perFootage, static_cast<double>(clipCount)), double(maxFrames)));
}

int FrameSampler::slotCount(int budget, double clipDuration, double totalDuration) {
    const double share = std::round(budget * clipDuration / totalDuration);
    const double most = std::max(1.0, double(budget));
    return std::isfinite(share) ? static_cast<int>(std::clamp(share, 1.0, most)) : 1;
}

std::pair<double, double> FrameSampler::candidateMoments(int slot, int slotCount,
                                                         double clipDuration) {
    const double length = clipDuration / slotCount;
    const double latest = std::max(clipDuration - kEndMargin, 0.0);
    const auto clamp = [latest](double moment) { return std::min(std::max(moment, 0.0), latest); };
    return {clamp(slot * length + length / 3), clamp(slot * length + 2 * length / 3)};
}

QList<VideoFrame> FrameSampler::sampleFrames(const QList<ClipFile>& clips, int maxFrames,
                                             double secondsPerFrame, double maxDimension,
                                             double jpegQuality, std::stop_token token) const {
    double total = 0;
    for (const ClipFile& clip : clips)
        total += clip.asset.duration;
    const int budget =
        frameBudget(static_cast<int>(clips.size()), total, maxFrames, secondsPerFrame);
    if (budget == 0)
        return {};
    throwIfCancelled(token);
    QList<VideoFrame> frames;
    for (const ClipFile& clip : clips) {
        sampleClip(clip, slotCount(budget, clip.asset.duration, total), maxDimension, jpegQuality,
                   token, frames);
        throwIfCancelled(token);
    }
    if (frames.size() > maxFrames)
        frames.resize(maxFrames);
    return frames;
}

void FrameSampler::sampleClip(const ClipFile& clip, int slotTotal, double maxDimension,
                              double jpegQuality, const std::stop_token& token,
                              QList<VideoFrame>& frames) const {
    std::unique_ptr<StillSource> stills;
    try {
        stills = openStills_(clip.path, maxDimension);
    } catch (const std::exception&) {
        return; // a clip that cannot be opened gives no frames
    }
    if (!stills)
        return;
    // All of the clip's moments at once, so the movie can be read in one pass.
    QList<double> moments;
    for (int slot = 0; slot < slotTotal; ++slot) {
        const auto [first, second] = candidateMoments(slot, slotTotal, clip.asset.duration);
        moments << first << second;
    }
    const QList<std::optional<QImage>> grabbed = stills->grabEach(moments, token);
    std::optional<GreySignature> reference;
    for (int slot = 0; slot < slotTotal; ++slot) {
        throwIfCancelled(token);
        const qsizetype first = 2 * qsizetype(slot);
        std::optional<Candidate> pick = candidateOf(moments[first], grabbed[first], reference);
        std::optional<Candidate> other =
            candidateOf(moments[first + 1], grabbed[first + 1], reference);
        // The later moment wins only when it differs strictly more.
        if (other && (!pick || other->score > pick->score))
            pick = std::move(other);
        if (!pick)
            continue;
        const std::optional<QByteArray> jpeg = encode_(pick->image, jpegQuality);
        if (!jpeg)
            continue;
        frames.append(VideoFrame{clip.asset.id, pick->time, *jpeg});
        reference = pick->signature;
    }
}

QList<VideoFrame> sampleFrames(const QList<ClipFile>& clips, int maxFrames, double secondsPerFrame,
                               double maxDimension, double jpegQuality, std::stop_token token) {
    return FrameSampler().sampleFrames(clips, maxFrames, secondsPerFrame, maxDimension, jpegQuality,
                                       std::move(token));
}

} // namespace tavrin
