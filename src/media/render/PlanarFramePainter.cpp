#include "media/render/PlanarFramePainter.h"

#include "media/ffmpeg/ChromaSubsampling.h"
#include "media/render/PictureOrientation.h"
#include "media/render/PlanarDrawing.h"
#include "media/render/TransformedPicture.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace tavrin {

namespace {

// A layer is drawn in at most two parts (the bands on either side of the picture above it).
constexpr int kPartsPerLayer = 2;

int evenAtOrAbove(int value) {
    return value + (value & 1);
}

int evenAtOrBelow(int value) {
    return value - (value & 1);
}

// The parts of the frame where the layer at `index` can show: all of it, or, under an
// opaque layer that spans the frame's width (height), the bands above and below it (left
// and right). A band reaches under the layer above by up to a pixel, to end on whole
// chroma samples; that layer is drawn over it afterwards.
QList<QRect> visibleParts(const std::vector<FramePlan::Layer>& layers, std::size_t index,
                          const QRect& frame) {
    if (index + 1 >= layers.size())
        return {frame};
    const FramePlan::Layer& above = layers[index + 1];
    const QRect cover = above.area() & frame;
    if (above.opacity < 1 || cover.isEmpty())
        return {frame};
    QList<QRect> parts;
    const auto keep = [&parts](const QRect& band) {
        if (!band.isEmpty())
            parts.append(band);
    };
    if (cover.left() == frame.left() && cover.right() == frame.right()) {
        keep(QRect(QPoint(frame.left(), frame.top()),
                   QPoint(frame.right(), evenAtOrAbove(cover.top()) - 1)));
        keep(QRect(QPoint(frame.left(), evenAtOrBelow(cover.bottom() + 1)),
                   QPoint(frame.right(), frame.bottom())));
        return parts;
    }
    if (cover.top() == frame.top() && cover.bottom() == frame.bottom()) {
        keep(QRect(QPoint(frame.left(), frame.top()),
                   QPoint(evenAtOrAbove(cover.left()) - 1, frame.bottom())));
        keep(QRect(QPoint(evenAtOrBelow(cover.right() + 1), frame.top()),
                   QPoint(frame.right(), frame.bottom())));
        return parts;
    }
    return {frame};
}

// Whether swscale can write the layer straight into the frame: it fills exactly the part,
// on whole chroma samples, reaching the frame's right edge (what swscale may write past a
// row's end then lands in the row's spare room), and it is opaque or over the background
// alone (then faded toward it afterwards).
bool scalesInPlace(const QRect& area, const QRect& part, const AVFrame* frame, double opacity,
                   bool onBackground) {
    return area == part && isChromaAligned(area) && area.right() == frame->width - 1 &&
           hasRowRoom(frame) && (opacity >= 1 || onBackground);
}

// The crop turned upright as planes: a copy, pixel for pixel. Formats whose planes cannot
// be turned as they are (chroma subsampled unevenly, packed) become yuv420p first, which
// the scaling into the frame would make of them anyway.
const AVFrame* uprightPlanes(const AVFrame* crop, const QTransform& orientation,
                             ScaleContext& converter, Frame& converted, Frame& turned) {
    if (orientation.isIdentity())
        return crop;
    const AVFrame* planar = crop;
    if (!canOrientPlanes(crop)) {
        if (converted->width != crop->width || converted->height != crop->height)
            allocatePicture(converted, QSize(crop->width, crop->height));
        converted->colorspace = crop->colorspace;
        converted->color_range = crop->color_range;
        converter.convert(crop, converted.get());
        planar = converted.get();
    }
    orientPlanes(planar, orientation, turned);
    return turned.get();
}

} // namespace

PlanarFramePainter::PlanarFramePainter(QList<RenderedCaption> captions, Affine outputScale)
    : captions_(std::move(captions)), outputScale_(outputScale) {}

void PlanarFramePainter::paint(const FramePlan& plan, double seconds, AVFrame* frame) {
    const QRect frameRect(0, 0, frame->width, frame->height);
    const YCbCrColour background = YCbCrColour::fromRGB(plan.background);
    const std::vector<FramePlan::Layer>& layers = plan.layers;
    // A bottom layer that covers the frame opaquely leaves no background to fill.
    if (layers.empty() || layers.front().opacity < 1 || !layers.front().area().contains(frameRect))
        fillArea(frame, frameRect, background);
    for (std::size_t index = 0; index < layers.size(); ++index) {
        const FramePlan::Layer& layer = layers[index];
        if (!layer.placement) {
            paintTransformed(layer, frame);
            continue;
        }
        const QList<QRect> parts = visibleParts(layers, index, frameRect);
        for (qsizetype part = 0; part < parts.size(); ++part)
            paintPart(layer, parts[part], layer.trackID * kPartsPerLayer + int(part), index == 0,
                      background, frame);
    }
    dropUnpaintedParts();
    blendCaptions(seconds, frame);
}

void PlanarFramePainter::releaseBuffers() {
    parts_.clear();
}

void PlanarFramePainter::paintPart(const FramePlan::Layer& layer, const QRect& part, int key,
                                   bool onBackground, YCbCrColour background, AVFrame* frame) {
    const AVFrame* picture = layer.picture;
    const std::optional<LayerPlacement> placement = LayerPlacement::compute(
        QSize(picture->width, picture->height), layer.transform, part, chromaAlignment(picture));
    if (!placement || placement->isEmpty())
        return;
    PartState& state = parts_[key];
    state.painted = true;
    const QRect area(placement->destination, placement->orientedSize());
    const Frame crop = croppedView(picture, placement->sourceCrop);
    const bool inPlace = scalesInPlace(area, part, frame, layer.opacity, onBackground);
    if (inPlace && !placement->orientation.isIdentity()) {
        // Scaled in stored orientation, then turned straight into place: turning is a copy,
        // so this is the picture turning first would give, and it moves fewer pixels when
        // the picture shrinks (a 2160p recording on a 1080p frame).
        if (state.scaled->width != placement->scaledSize.width() ||
            state.scaled->height != placement->scaledSize.height())
            allocatePicture(state.scaled, placement->scaledSize);
        state.scaler.convert(crop.get(), state.scaled.get());
        turnInto(state.scaled.get(), placement->orientation, frame, area.topLeft());
        if (layer.opacity < 1)
            fadeTowards(frame, area, background, layer.opacity);
        return;
    }
    const AVFrame* upright = uprightPlanes(crop.get(), placement->orientation, state.converter,
                                           state.converted, state.turned);
    if (inPlace) {
        const Frame target = croppedView(frame, area);
        state.scaler.convert(upright, target.get());
        if (layer.opacity < 1)
            fadeTowards(frame, area, background, layer.opacity);
        return;
    }
    // Elsewhere the picture is scaled on its own, its chroma sited on the frame's grid, and
    // laid over what shows of it.
    if (state.scaled->width != area.width() || state.scaled->height != area.height())
        allocatePicture(state.scaled, area.size());
    state.scaler.convert(upright, state.scaled.get(), chromaShiftAt(area.topLeft()));
    blendPicture(state.scaled.get(), area.topLeft(), frame, part, layer.opacity);
}

// A transform that no single scale can place (a free rotation or a shear): drawn in RGB
// and laid over the frame like a caption.
void PlanarFramePainter::paintTransformed(const FramePlan::Layer& layer, AVFrame* frame) {
    QImage drawn(frame->width, frame->height, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    drawTransformedPicture(layer.picture, layer.transform, layer.opacity, drawn);
    PlanarOverlay(drawn, QPoint(0, 0), drawn.size()).blendOnto(frame);
}

void PlanarFramePainter::blendCaptions(double seconds, AVFrame* frame) {
    for (qsizetype index = 0; index < captions_.size(); ++index) {
        if (captions_[index].showsAt(seconds))
            overlayOf(index, QSize(frame->width, frame->height)).blendOnto(frame);
    }
}

// Each caption is turned into planes once, at its place on the output frame.
const PlanarOverlay& PlanarFramePainter::overlayOf(qsizetype caption, QSize frameSize) {
    if (overlaySize_ != frameSize) {
        overlays_.assign(std::size_t(captions_.size()), std::nullopt);
        overlaySize_ = frameSize;
    }
    std::optional<PlanarOverlay>& overlay = overlays_[std::size_t(caption)];
    if (!overlay) {
        const RenderedCaption& shown = captions_[caption];
        const QRect placed = outputScale_.mapRect(QRectF(shown.frame)).toRect();
        const QImage image = placed.size() == shown.image.size()
                                 ? shown.image
                                 : shown.image.scaled(placed.size(), Qt::IgnoreAspectRatio,
                                                      Qt::SmoothTransformation);
        overlay.emplace(image, placed.topLeft(), frameSize);
    }
    return *overlay;
}

void PlanarFramePainter::dropUnpaintedParts() {
    std::erase_if(parts_, [](const auto& entry) { return !entry.second.painted; });
    for (auto& [key, state] : parts_)
        state.painted = false;
}

} // namespace tavrin
