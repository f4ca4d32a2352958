#include "media/render/FrameRenderer.h"

#include "media/ffmpeg/Frame.h"
#include "media/ffmpeg/MediaError.h"
#include "media/render/PictureOrientation.h"
#include "media/render/PlanarDrawing.h"
#include "media/render/TransformedPicture.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavrin {

namespace {

constexpr QImage::Format kFrameFormat = QImage::Format_ARGB32_Premultiplied;
// Scaled pictures are opaque; this format lets QPainter copy them without blending.
constexpr QImage::Format kPictureFormat = QImage::Format_RGB32;

QImage& sizedImage(QImage& image, QSize size) {
    if (image.size() != size)
        image = ScaleContext::paddedImage(size, kPictureFormat);
    return image;
}

// Whether the scaler can write the area straight into the frame: inside it and reaching
// its right edge, so what the scaler may write past the area's rows lands in the padding.
bool scalesInPlace(const QRect& area, const QImage& frame) {
    return frame.rect().contains(area) && area.right() == frame.width() - 1;
}

// Whether the scaled picture can be written straight into the frame: upright (or turned as
// planes beforehand), opaque or over nothing but the background, and placed where what the
// scaler may write past its rows is padding.
bool scalesInPlaceOver(const FramePlan::Layer& layer, const QImage& frame, bool onBackground) {
    return layer.placement && (layer.opacity >= 1 || onBackground) &&
           (layer.placement->orientation.isIdentity() || canOrientPlanes(layer.picture)) &&
           scalesInPlace(layer.area(), frame);
}

} // namespace

FrameRenderer::FrameRenderer(BuiltComposition composition, QList<RenderedCaption> captions,
                             QSize outputSize, std::shared_ptr<VideoSourcePool> pool)
    : planner_(std::move(composition), outputSize, std::move(pool)),
      captions_(std::move(captions)) {}

QImage FrameRenderer::render(const MediaTime& time) {
    QImage frame;
    render(time, frame);
    return frame;
}

void FrameRenderer::render(const MediaTime& time, QImage& frame) {
    const QSize size = planner_.frameSize();
    if (frame.size() != size || frame.format() != kFrameFormat || !ScaleContext::isPadded(frame))
        frame = ScaleContext::paddedImage(size, kFrameFormat);
    const FramePlan plan = planner_.plan(time);
    const std::vector<FramePlan::Layer>& layers = plan.layers;
    // A bottom layer scaled into place over the whole frame leaves no background to fill.
    if (layers.empty() || layers.front().area() != frame.rect() ||
        !scalesInPlaceOver(layers.front(), frame, true))
        frame.fill(plan.background);
    for (std::size_t i = 0; i < layers.size(); ++i)
        drawLayer(layers[i], frame, i == 0, plan.background);
    dropUndrawnLayers();
    drawCaptions(time, frame);
}

// The captions shown at `time` (start <= t < end), later ones over earlier ones, clipped
// to the frame.
void FrameRenderer::drawCaptions(const MediaTime& time, QImage& frame) const {
    const double seconds = time.seconds();
    std::optional<QPainter> painter;
    for (const RenderedCaption& caption : captions_) {
        if (!caption.showsAt(seconds))
            continue;
        if (!painter) {
            painter.emplace(&frame);
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->setTransform(planner_.outputScale().toQTransform());
        }
        painter->drawImage(caption.frame, caption.image);
    }
}

void FrameRenderer::drawLayer(const FramePlan::Layer& layer, QImage& frame, bool onBackground,
                              const QColor& background) {
    if (!layer.placement) {
        drawTransformedPicture(layer.picture, layer.transform, layer.opacity, frame);
        return;
    }
    const LayerPlacement& placement = *layer.placement;
    LayerState& state = layers_[layer.trackID];
    state.drawn = true;
    const Frame cropped = croppedView(layer.picture, placement.sourceCrop);
    // A turned picture is turned before it is scaled, plane by plane, where its format
    // allows: cheaper than turning the scaled RGB, and it can then be scaled into place.
    const bool turns = !placement.orientation.isIdentity();
    const bool turnsPlanes = turns && canOrientPlanes(cropped.get());
    if (turnsPlanes)
        orientPlanes(cropped.get(), placement.orientation, state.turned);
    const AVFrame* toScale = turnsPlanes ? state.turned.get() : cropped.get();
    const QRect area = layer.area();
    if (scalesInPlaceOver(layer, frame, onBackground)) {
        state.scaler.toImage(toScale, frame, area);
        // Over the background alone, a fade is the background laid over the picture at
        // the opposite opacity.
        if (layer.opacity < 1) {
            QColor veil = background;
            veil.setAlphaF(float(1 - layer.opacity));
            QPainter(&frame).fillRect(area, veil);
        }
        return;
    }
    QImage& scaled = sizedImage(state.scaled, turnsPlanes ? area.size() : placement.scaledSize);
    state.scaler.toImage(toScale, scaled, scaled.rect());
    if (turns && !turnsPlanes)
        orientImage(scaled, placement.orientation, state.turnedImage);
    QPainter painter(&frame);
    painter.setOpacity(layer.opacity);
    painter.drawImage(placement.destination, turns && !turnsPlanes ? state.turnedImage : scaled);
}

void FrameRenderer::dropUndrawnLayers() {
    std::erase_if(layers_, [](const auto& entry) { return !entry.second.drawn; });
    for (auto& [track, state] : layers_)
        state.drawn = false;
}

} // namespace tavrin
