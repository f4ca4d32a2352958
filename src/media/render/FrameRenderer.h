#pragma once

#include "media/composition/Affine.h"
#include "media/composition/BuiltComposition.h"
#include "media/ffmpeg/Frame.h"
#include "media/ffmpeg/ScaleContext.h"
#include "media/render/FramePlanner.h"
#include "media/render/RenderedCaption.h"

#include <QImage>
#include <QList>
#include <QSize>

#include <memory>
#include <unordered_map>

namespace tavrin {

// The picture of a composition at any time: each layer's source frame scaled once by
// swscale (with the source's colour matrix and range) to the size it shows at, then placed
// and blended on an ARGB32_Premultiplied frame, first layer on top, the instruction's
// background behind, and the captions of that moment drawn over it all, clipped to the
// frame. Times asked in order decode each source frame once and never seek; any other time
// seeks. One thread at a time; the preview owns one (the export draws the same plans
// straight in Y'CbCr with PlanarFramePainter).
class FrameRenderer {
public:
    // outputSize defaults to the composition's render size; another size scales the whole
    // picture to it. With a pool, the decoders come from it and go back to it when the
    // renderer goes, for the next renderer of the same recordings.
    explicit FrameRenderer(BuiltComposition composition, QList<RenderedCaption> captions = {},
                           QSize outputSize = {}, std::shared_ptr<VideoSourcePool> pool = {});

    QSize frameSize() const { return planner_.frameSize(); }

    // Draws the picture at `time` into `frame`, which is made a frameSize() image in
    // ARGB32_Premultiplied when it is not one already (so a frame passed again is reused).
    // Throws MediaError when a source cannot be read.
    void render(const MediaTime& time, QImage& frame);
    QImage render(const MediaTime& time);

    // How often the sources have sought so far, for tests and benchmarks.
    int seekCount() const { return planner_.seekCount(); }

private:
    void drawLayer(const FramePlan::Layer& layer, QImage& frame, bool onBackground,
                   const QColor& background);
    void drawCaptions(const MediaTime& time, QImage& frame) const;

    FramePlanner planner_;
    QList<RenderedCaption> captions_;
    // What drawing one track's layer keeps from frame to frame: its scaler's set-up and its
    // buffers. Dropped when a frame does not draw the track.
    struct LayerState {
        ScaleContext scaler;
        Frame turned;
        QImage scaled;
        QImage turnedImage;
        bool drawn = false;
    };
    void dropUndrawnLayers();

    std::unordered_map<int, LayerState> layers_;
};

} // namespace tavrin
