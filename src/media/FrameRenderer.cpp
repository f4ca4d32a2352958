#include "media/FrameRenderer.h"

#include "media/Frame.h"
#include "media/LayerPlacement.h"
#include "media/MediaError.h"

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

// A scaled picture turned by a quarter-turn or mirror orientation; QImage turns by
// exact multiples of 90 degrees without resampling.
QImage oriented(const QImage& picture, const QTransform& orientation) {
    if (orientation.isIdentity())
        return picture;
    const bool mirrored = orientation.determinant() < 0;
    const QTransform mirror = QTransform::fromScale(-1, 1);
    const QTransform turn = mirrored ? mirror * orientation : orientation;
    const QImage source = mirrored ? picture.mirrored(true, false) : picture;
    return turn.isIdentity() ? source : source.transformed(turn);
}

// Whether the scaler can write the area straight into the frame: inside it and reaching
// its right edge, so what the scaler may write past the area's rows lands in the padding.
bool scalesInPlace(const QRect& area, const QImage& frame) {
    return frame.rect().contains(area) && area.right() == frame.width() - 1;
}

} // namespace

FrameRenderer::FrameRenderer(BuiltComposition composition, QList<RenderedCaption> captions,
                             QSize outputSize)
    : composition_(std::move(composition)), captions_(std::move(captions)),
      frameSize_(outputSize.isEmpty() ? composition_.renderSize.toSize() : outputSize) {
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
    frame.fill(instruction ? instruction->backgroundColor : QColor(Qt::black));
    if (instruction) {
        // The first layer is on top, so the last is drawn first.
        for (auto layer = instruction->layers.crbegin(); layer != instruction->layers.crend();
             ++layer)
            drawLayer(*layer, time, frame);
    }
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

void FrameRenderer::drawLayer(const LayerInstruction& layer, const MediaTime& time, QImage& frame) {
    const double opacity = std::clamp(layer.opacityAt(time), 0.0, 1.0);
    if (!(opacity > 0))
        return;
    const CompositionTrack* track = composition_.composition->track(layer.trackID);
    const CompositionSegment* segment = track ? track->segmentAt(time) : nullptr;
    if (!segment)
        return;
    const AVFrame* picture =
        sources_.frameAt(segment->source.filePath, segment->sourceTime(time).seconds());
    const Affine transform = layer.transformAt(time).then(outputScale_);
    const auto placement = LayerPlacement::compute(
        QSize(picture->width, picture->height), transform, frame.size(), chromaAlignment(picture));
    if (!placement) {
        drawTransformed(picture, transform, opacity, frame);
        return;
    }
    if (placement->isEmpty())
        return;
    const Frame cropped = croppedView(picture, placement->sourceCrop);
    ScaleContext& scaler = scalers_[layer.trackID];
    const QRect area(placement->destination, placement->orientedSize());
    if (opacity >= 1 && placement->orientation.isIdentity() && scalesInPlace(area, frame)) {
        // An opaque upright picture replaces what lies under it: scale straight into place.
        scaler.toImage(cropped.get(), frame, area);
        return;
    }
    QImage& scaled = scratch_[layer.trackID];
    if (scaled.size() != placement->scaledSize)
        scaled = ScaleContext::paddedImage(placement->scaledSize, kPictureFormat);
    scaler.toImage(cropped.get(), scaled, scaled.rect());
    QPainter painter(&frame);
    painter.setOpacity(opacity);
    painter.drawImage(placement->destination, oriented(scaled, placement->orientation));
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
