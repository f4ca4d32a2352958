#pragma once

#include "media/composition/Affine.h"
#include "media/ffmpeg/Frame.h"
#include "media/ffmpeg/ScaleContext.h"
#include "media/render/FramePlan.h"
#include "media/render/PlanarOverlay.h"
#include "media/render/RenderedCaption.h"
#include "media/render/YCbCrColour.h"

#include <QList>
#include <QRect>

#include <optional>
#include <unordered_map>
#include <vector>

struct AVFrame;

namespace tavrin {

// Draws frame plans straight into the encoder's pictures (8-bit 4:2:0, BT.709, limited
// range) without a trip through RGB: each layer's decoded picture is cropped to what shows,
// turned upright as planes and scaled once by swscale (which converts from the source's
// own colour matrix and range) into place; fades and the backdrop's dimming are mixes
// toward the background in Y'CbCr; captions are laid over their own rectangles only. A
// layer under an opaque picture as wide (or as tall) as the frame is scaled only in the
// bands that show. One thread at a time; each export worker owns one.
class PlanarFramePainter {
public:
    // Captions are placed in the composition's pixels; outputScale takes them to the frame.
    explicit PlanarFramePainter(QList<RenderedCaption> captions, Affine outputScale = {});

    // Draws the plan of the moment `seconds` into `frame`, a writable yuv420p picture.
    // Throws MediaError.
    void paint(const FramePlan& plan, double seconds, AVFrame* frame);
    // Drops what painting keeps from frame to frame, for a painter idle for a while.
    void releaseBuffers();

private:
    // What drawing one part of one track's layer keeps from frame to frame. The export's
    // workers draw side by side, so swscale runs on their threads alone.
    struct PartState {
        ScaleContext scaler{ScaleContext::Threads::callerOnly};
        ScaleContext converter{ScaleContext::Threads::callerOnly};
        Frame converted;
        Frame turned;
        Frame scaled;
        bool painted = false;
    };

    void paintPart(const FramePlan::Layer& layer, const QRect& part, int key, bool onBackground,
                   YCbCrColour background, AVFrame* frame);
    void paintTransformed(const FramePlan::Layer& layer, AVFrame* frame);
    void blendCaptions(double seconds, AVFrame* frame);
    const PlanarOverlay& overlayOf(qsizetype caption, QSize frameSize);
    void dropUnpaintedParts();

    QList<RenderedCaption> captions_;
    Affine outputScale_;
    std::unordered_map<int, PartState> parts_;
    QSize overlaySize_;
    std::vector<std::optional<PlanarOverlay>> overlays_;
};

} // namespace tavrin
