#include "media/FrameRenderer.h"

#include "media/Frame.h"
#include "media/LayerPlacement.h"
#include "media/MediaError.h"
#include "media/PictureOrientation.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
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

QSize chromaAlignment(const AVFrame* picture) {
    const AVPixFmtDescriptor* descriptor =
        av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture->format));
    if (!descriptor)
        return {1, 1};
    return {1 << descriptor->log2_chroma_w, 1 << descriptor->log2_chroma_h};
}

// The picture limited to `crop`, sharing its buffers.
Frame croppedView(const AVFrame* picture, const QRect& crop) {
    Frame view;
    checkAV(av_frame_ref(view.get(), picture), MediaError::Kind::decodeFailed, "av_frame_ref");
    view->crop_left = static_cast<std::size_t>(crop.left());
    view->crop_top = static_cast<std::size_t>(crop.top());
    view->crop_right = static_cast<std::size_t>(picture->width - crop.right() - 1);
    view->crop_bottom = static_cast<std::size_t>(picture->height - crop.bottom() - 1);
    checkAV(av_frame_apply_cropping(view.get(), AV_FRAME_CROP_UNALIGNED),
            MediaError::Kind::decodeFailed, "av_frame_apply_cropping");
    return view;
}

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

} // namespace

FrameRenderer::FrameRenderer(BuiltComposition composition, QList<RenderedCaption> captions,
                             QSize outputSize, std::shared_ptr<VideoSourcePool> pool)
    : composition_(std::move(composition)), captions_(std::move(captions)),
      frameSize_(outputSize.isEmpty() ? composition_.renderSize.toSize() : outputSize),
      sources_(std::move(pool)) {
    const QSizeF renderSize = composition_.renderSize;
    if (renderSize.width() > 0 && renderSize.height() > 0)
        outputScale_ = Affine::scale(frameSize_.width() / renderSize.width(),
                                     frameSize_.height() / renderSize.height());
}

QImage FrameRenderer::render(const MediaTime& time) {
    QImage frame;
    render(time, frame);
    return frame;
}

void FrameRenderer::render(const MediaTime& time, QImage& frame) {
    if (frame.size() != frameSize_ || frame.format() != kFrameFormat ||
        !ScaleContext::isPadded(frame))
        frame = ScaleContext::paddedImage(frameSize_, kFrameFormat);
    const VideoInstruction* instruction = composition_.videoComposition
                                              ? composition_.videoComposition->instructionAt(time)
                                              : nullptr;
    const QColor background = instruction ? instruction->backgroundColor : QColor(Qt::black);
    // The first layer is on top, so the last is drawn first.
    QList<PreparedLayer> layers;
    if (instruction) {
        for (auto layer = instruction->layers.crbegin(); layer != instruction->layers.crend();
             ++layer) {
            if (auto prepared = prepareLayer(*layer, time, frame.size()))
                layers.append(std::move(*prepared));
        }
    }
    // A bottom layer scaled into place over the whole frame leaves no background to fill.
    if (layers.isEmpty() || layers.first().area() != frame.rect() ||
        !layers.first().scalesInPlaceOver(frame, true))
        frame.fill(background);
    for (qsizetype i = 0; i < layers.size(); ++i)
        drawLayer(layers[i], frame, i == 0, background);
    sources_.closeUnused();
    dropUndrawnLayers();
    drawCaptions(time, frame);
}

// The captions shown at `time` (start <= t < end), later ones over earlier ones, clipped
// to the frame.
void FrameRenderer::drawCaptions(const MediaTime& time, QImage& frame) const {
    const double seconds = time.seconds();
    std::optional<QPainter> painter;
    for (const RenderedCaption& caption : captions_) {
        if (!(caption.start <= seconds && seconds < caption.end))
            continue;
        if (!painter) {
            painter.emplace(&frame);
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->setTransform(outputScale_.toQTransform());
        }
        painter->drawImage(caption.frame, caption.image);
    }
}

QRect FrameRenderer::PreparedLayer::area() const {
    return placement ? QRect(placement->destination, placement->orientedSize()) : QRect();
}

// Whether the scaled picture can be written straight into the frame: upright (or turned as
// planes beforehand), opaque or over nothing but the background, and placed where what the
// scaler may write past its rows is padding.
bool FrameRenderer::PreparedLayer::scalesInPlaceOver(const QImage& frame, bool onBackground) const {
    return placement && (opacity >= 1 || onBackground) &&
           (placement->orientation.isIdentity() || canOrientPlanes(picture)) &&
           scalesInPlace(area(), frame);
}

std::optional<FrameRenderer::PreparedLayer>
FrameRenderer::prepareLayer(const LayerInstruction& layer, const MediaTime& time, QSize frameSize) {
    const double opacity = std::clamp(layer.opacityAt(time), 0.0, 1.0);
    if (!(opacity > 0))
        return std::nullopt;
    const CompositionTrack* track = composition_.composition->track(layer.trackID);
    const CompositionSegment* segment = track ? track->segmentAt(time) : nullptr;
    if (!segment)
        return std::nullopt;
    PreparedLayer prepared;
    prepared.trackID = layer.trackID;
    prepared.opacity = opacity;
    prepared.picture =
        sources_.frameAt(segment->source.filePath, segment->sourceTime(time).seconds());
    prepared.transform = layer.transformAt(time).then(outputScale_);
    prepared.placement =
        LayerPlacement::compute(QSize(prepared.picture->width, prepared.picture->height),
                                prepared.transform, frameSize, chromaAlignment(prepared.picture));
    if (prepared.placement && prepared.placement->isEmpty())
        return std::nullopt;
    return prepared;
}

void FrameRenderer::drawLayer(const PreparedLayer& layer, QImage& frame, bool onBackground,
                              const QColor& background) {
    if (!layer.placement) {
        drawTransformed(layer.picture, layer.transform, layer.opacity, frame);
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
    if (layer.scalesInPlaceOver(frame, onBackground)) {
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

// Any other transform (a free rotation or a shear): the picture at its stored size, drawn
// through the transform with smooth sampling.
void FrameRenderer::drawTransformed(const AVFrame* picture, const Affine& transform, double opacity,
                                    QImage& frame) {
    ScaleContext scaler;
    const QImage stored =
        scaler.toImage(picture, QSize(picture->width, picture->height), kPictureFormat);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(opacity);
    painter.setTransform(transform.toQTransform());
    painter.drawImage(QPointF(0, 0), stored);
}

} // namespace tavrin
