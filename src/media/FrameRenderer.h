#pragma once

#include "media/Affine.h"
#include "media/BuiltComposition.h"
#include "media/Frame.h"
#include "media/LayerPlacement.h"
#include "media/RenderedCaption.h"
#include "media/ScaleContext.h"
#include "media/VideoSourceCache.h"

#include <QImage>
#include <QList>
#include <QSize>

#include <memory>
#include <optional>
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
    // picture to it. With a pool, the decoders come from it and go back to it when the
    // renderer goes, for the next renderer of the same recordings.
    explicit FrameRenderer(BuiltComposition composition, QList<RenderedCaption> captions = {},
                           QSize outputSize = {}, std::shared_ptr<VideoSourcePool> pool = {});

    QSize frameSize() const { return frameSize_; }

    // Draws the picture at `time` into `frame`, which is made a frameSize() image in
    // ARGB32_Premultiplied when it is not one already (so a frame passed again is reused).
    // Throws MediaError when a source cannot be read.
    void render(const MediaTime& time, QImage& frame);
    QImage render(const MediaTime& time);

    // How often the sources have sought so far, for tests and benchmarks.
    int seekCount() const { return sources_.seekCount(); }

private:
    // One layer of the frame being drawn: its decoded picture and where it goes.
    struct PreparedLayer {
        int trackID = 0;
        double opacity = 1;
        const AVFrame* picture = nullptr;
        Affine transform;
        // Nothing for a transform that does not keep the axes.
        std::optional<LayerPlacement> placement;

        QRect area() const;
        bool scalesInPlaceOver(const QImage& frame, bool onBackground) const;
    };

    std::optional<PreparedLayer> prepareLayer(const LayerInstruction& layer, const MediaTime& time,
                                              QSize frameSize);
    void drawLayer(const PreparedLayer& layer, QImage& frame, bool onBackground,
                   const QColor& background);
    void drawCaptions(const MediaTime& time, QImage& frame) const;
    void drawTransformed(const AVFrame* picture, const Affine& transform, double opacity,
                         QImage& frame);

    BuiltComposition composition_;
    QList<RenderedCaption> captions_;
    QSize frameSize_;
    // From the composition's render size to the output frame.
    Affine outputScale_;
    VideoSourceCache sources_;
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
