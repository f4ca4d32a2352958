#pragma once

#include "media/import/ClipFile.h"
#include "media/import/StillSource.h"
#include "model/VideoFrame.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

namespace tavrin {

// Picks the stills the AI sees: a frame budget shared among the clips by length, each clip
// cut into equal slots, and in each slot the one of two candidate moments that differs
// more from the still kept before it in the same clip.
class FrameSampler {
public:
    // Opens a recording for stills fitted into maxDimension; throws when it cannot.
    using StillSourceFactory =
        std::function<std::unique_ptr<StillSource>(const QString& path, double maxDimension)>;
    using JPEGEncoder = std::function<std::optional<QByteArray>(const QImage&, double quality)>;

    FrameSampler();
    FrameSampler(StillSourceFactory openStills, JPEGEncoder encode);

    // The sampled stills, in clip order and slot order, at most maxFrames of them. A clip
    // that cannot be opened, a still that cannot be taken and a pick that cannot be encoded
    // only mean fewer frames. A clip's stills are all asked for at once, so its movie is
    // read in one pass. Throws Cancelled when the token is stopped (checked before the
    // first clip, while the stills are taken, before each slot and each following clip).
    // secondsPerFrame must be > 0.
    QList<VideoFrame> sampleFrames(const QList<ClipFile>& clips, int maxFrames,
                                   double secondsPerFrame, double maxDimension, double jpegQuality,
                                   std::stop_token token) const;

    // Frames for the whole footage: one per secondsPerFrame, at least one per clip, at
    // most maxFrames.
    static int frameBudget(int clipCount, double totalDuration, int maxFrames,
                           double secondsPerFrame);
    // A clip's share of the budget, at least 1 (the shares may add up to more).
    static int slotCount(int budget, double clipDuration, double totalDuration);
    // The two moments looked at in a slot, a third and two thirds into it, kept out of the
    // clip's last 0.05 s and never before 0.
    static std::pair<double, double> candidateMoments(int slot, int slotCount, double clipDuration);

private:
    void sampleClip(const ClipFile& clip, int slotTotal, double maxDimension, double jpegQuality,
                    const std::stop_token& token, QList<VideoFrame>& frames) const;

    StillSourceFactory openStills_;
    JPEGEncoder encode_;
};

// Samples with the real decoder and JPEG encoder.
QList<VideoFrame> sampleFrames(const QList<ClipFile>& clips, int maxFrames, double secondsPerFrame,
                               double maxDimension, double jpegQuality, std::stop_token token);

} // namespace tavrin
