/*
 * Computes where a stored picture lands on the output frame. Both public functions first turn the
 * picture upright at the origin, then choose a uniform scale from the width and height ratios, and
 * finally translate it. Framing can slide the picture by offsets, while the backdrop stays
 * centred.
 */
#include "media/composition/Framing.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

constexpr double kBackdropEnlargement = 1.08;

// The picture turned upright with its top-left corner at the origin, and its shown size.
struct Upright {
    Affine transform;
    double width = 0;
    double height = 0;
};

Upright upright(const QSizeF& naturalSize, const Affine& displayTransform) {
    // Turning can move the picture to negative coordinates: a quarter turn (0, 1, -1, 0) of
    // 1920x1080 spans x from -1080 to 0, so it is shifted right by 1080.
    const QRectF shown = displayTransform.mapRect(QRectF(QPointF(0, 0), naturalSize));
    return {displayTransform.then(Affine::translation(-shown.left(), -shown.top())), shown.width(),
            shown.height()};
}

// Sizes that would make the scale ratios divide by zero or turn into NaN; callers then return the
// upright transform unscaled.
bool isDegenerate(const Upright& picture) {
    return picture.width == 0 || picture.height == 0 || std::isnan(picture.width) ||
           std::isnan(picture.height);
}

double widthScale(const Upright& picture, const QSizeF& renderSize) {
    return renderSize.width() / std::abs(picture.width);
}

double heightScale(const Upright& picture, const QSizeF& renderSize) {
    return renderSize.height() / std::abs(picture.height);
}

// NaN counts as no overflow.
double overflowHalf(double scaled, double frame) {
    // std::max returns its first argument when that is NaN, so the NaN survives to the test below.
    const double half = std::max(scaled - frame, 0.0) / 2;
    return std::isnan(half) ? 0 : half;
}

Affine scaledAndPlaced(const Upright& picture, double scale, double tx, double ty) {
    return picture.transform.then(Affine::scale(scale, scale)).then(Affine::translation(tx, ty));
}

} // namespace

Affine framingTransform(const QSizeF& naturalSize, const Affine& displayTransform,
                        const QSizeF& renderSize, FramingMode framing, double offsetX,
                        double offsetY) {
    const Upright picture = upright(naturalSize, displayTransform);
    if (isDegenerate(picture))
        return picture.transform;
    const double sx = widthScale(picture, renderSize);
    const double sy = heightScale(picture, renderSize);
    // The larger ratio covers the frame, the smaller keeps the whole picture inside. For 1920x1080
    // on 1080x1920 the ratios are 0.5625 and about 1.778.
    const double scale = framing == FramingMode::fill ? std::max(sx, sy) : std::min(sx, sy);
    const double scaledWidth = std::abs(picture.width) * scale;
    const double scaledHeight = std::abs(picture.height) * scale;
    const double ex = overflowHalf(scaledWidth, renderSize.width());
    const double ey = overflowHalf(scaledHeight, renderSize.height());
    const double cx = std::min(std::max(offsetX, -1.0), 1.0);
    const double cy = std::min(std::max(offsetY, -1.0), 1.0);
    // With fill in that example the width becomes about 3413, so ex is about 1167: offset -1 gives
    // tx 0 (left edge), 0 gives -1167 and 1 gives -2333 (right edge). Without overflow ex is 0 and
    // the offset has no effect.
    const double tx = (renderSize.width() - scaledWidth) / 2 - ex * cx;
    const double ty = (renderSize.height() - scaledHeight) / 2 - ey * cy;
    return scaledAndPlaced(picture, scale, tx, ty);
}

Affine backdropTransform(const QSizeF& naturalSize, const Affine& displayTransform,
                         const QSizeF& renderSize) {
    const Upright picture = upright(naturalSize, displayTransform);
    if (isDegenerate(picture))
        return picture.transform;
    // Enlarging after taking the covering ratio leaves a margin on both axes: 1920x1080 on
    // 1080x1920 is scaled by 1.92 to 3686.4x2073.6, placing its top at -76.8.
    const double scale =
        std::max(widthScale(picture, renderSize), heightScale(picture, renderSize)) *
        kBackdropEnlargement;
    const double scaledWidth = std::abs(picture.width) * scale;
    const double scaledHeight = std::abs(picture.height) * scale;
    return scaledAndPlaced(picture, scale, (renderSize.width() - scaledWidth) / 2,
                           (renderSize.height() - scaledHeight) / 2);
}

} // namespace tavrin
