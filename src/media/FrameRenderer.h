#pragma once

#include "media/Affine.h"
#include "media/BuiltComposition.h"
#include "media/RenderedCaption.h"
#include "media/ScaleContext.h"
#include "media/VideoSourceCache.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QSize>

#include <unordered_map>

namespace tavrin {

// The picture of a composition at any time: each layer's source frame scaled once by
// swscale (with the source's colour matrix and range) to the size it shows at, then placed
// and blended on an ARGB32_Premultiplied frame, first layer on top, the instruction's
// background behind, and the captions of that moment drawn over it all, clipped to the
// frame. Times asked in order decode each source frame once and never seek; any other time
// seeks. One thread at a time; the export and the preview each own one.
class FrameRenderer {
public:
    // outputSize defaults to the composition's render size; another size scales the whole
    // picture to it.
    explicit FrameRenderer(BuiltComposition composition, QList<RenderedCaption> captions = {},
                           QSize outputSize = {});

    QSize frameSize() const { return frameSize_; }

    // Draws the picture at `time` into `frame`, which is made a frameSize() image in
    // ARGB32_Premultiplied when it is not one already (so a frame passed again is reused).
    // Throws MediaError when a source cannot be read.
    void render(const MediaTime& time, QImage& frame);
    QImage render(const MediaTime& time);

    // How often the sources have sought so far, for tests and benchmarks.
    int seekCount() const { return sources_.seekCount(); }

private:
    void drawLayer(const LayerInstruction& layer, const MediaTime& time, QImage& frame);
    void drawCaptions(const MediaTime& time, QImage& frame) const;
    void drawTransformed(const AVFrame* picture, const Affine& transform, double opacity,
                         QImage& frame);

    BuiltComposition composition_;
    QList<RenderedCaption> captions_;
    QSize frameSize_;
    // From the composition's render size to the output frame.
    Affine outputScale_;
    VideoSourceCache sources_;
    // One scaler and one scratch picture per track, so a layer keeps its set-up from
    // frame to frame.
    std::unordered_map<int, ScaleContext> scalers_;
    QHash<int, QImage> scratch_;
};

} // namespace tavrin
