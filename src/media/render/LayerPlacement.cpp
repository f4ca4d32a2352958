#include "media/render/LayerPlacement.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

// Entries of a normalised transform this close to 0 count as 0.
constexpr double kAxisTolerance = 1e-9;

bool nearZero(double value) {
    return std::abs(value) < kAxisTolerance;
}

double unitEntry(double value) {
    return nearZero(value) ? 0.0 : std::copysign(1.0, value);
}

int nearestPixel(double value) {
    return static_cast<int>(std::lround(value));
}

bool turnsQuarter(const QTransform& orientation) {
    return orientation.m11() == 0;
}

// The orientation applied to a picture of `size`, moved back so the result starts at 0.
QTransform boxMapping(const QTransform& orientation, QSize size) {
    const QRectF turned = orientation.mapRect(QRectF(QPointF(0, 0), QSizeF(size)));
    return orientation * QTransform::fromTranslate(-turned.left(), -turned.top());
}

int alignDown(int value, int alignment) {
    return value - value % alignment;
}

int alignUp(int value, int alignment, int limit) {
    return std::min(limit, (value + alignment - 1) / alignment * alignment);
}

// The picture's rectangle on the frame with every edge on the nearest whole pixel.
QRect roundedRect(const QRectF& rect) {
    return QRect(QPoint(nearestPixel(rect.left()), nearestPixel(rect.top())),
                 QPoint(nearestPixel(rect.right()) - 1, nearestPixel(rect.bottom()) - 1));
}

} // namespace

QSize LayerPlacement::orientedSize() const {
    return turnsQuarter(orientation) ? scaledSize.transposed() : scaledSize;
}

std::optional<LayerPlacement> LayerPlacement::compute(QSize stored, const Affine& transform,
                                                      QSize frame, QSize chromaAlignment) {
    return compute(stored, transform, QRect(QPoint(0, 0), frame), chromaAlignment);
}

std::optional<LayerPlacement> LayerPlacement::compute(QSize stored, const Affine& transform,
                                                      const QRect& clip, QSize chromaAlignment) {
    LayerPlacement placement;
    const double scaleX = std::hypot(transform.a, transform.b);
    const double scaleY = std::hypot(transform.c, transform.d);
    if (stored.isEmpty() || !(scaleX > 0) || !(scaleY > 0) || !std::isfinite(scaleX) ||
        !std::isfinite(scaleY))
        return placement;
    const double a = transform.a / scaleX, b = transform.b / scaleX;
    const double c = transform.c / scaleY, d = transform.d / scaleY;
    const bool upright = nearZero(b) && nearZero(c);
    const bool quarterTurn = nearZero(a) && nearZero(d);
    if (!upright && !quarterTurn)
        return std::nullopt;
    placement.orientation =
        QTransform(unitEntry(a), unitEntry(b), unitEntry(c), unitEntry(d), 0, 0);

    const QRectF shown = transform.mapRect(QRectF(QPointF(0, 0), QSizeF(stored)));
    if (!std::isfinite(shown.left()) || !std::isfinite(shown.right()) ||
        !std::isfinite(shown.top()) || !std::isfinite(shown.bottom()))
        return placement;
    const QRect target = roundedRect(shown);
    const QRect visible = target & clip;
    if (visible.isEmpty())
        return placement;

    // The whole picture scaled to the rounded rectangle, in stored orientation, and the
    // part of it that shows.
    const QSize scaledWhole = quarterTurn ? target.size().transposed() : target.size();
    const QTransform box = boxMapping(placement.orientation, scaledWhole);
    const QRectF shownPart = box.inverted().mapRect(QRectF(visible.translated(-target.topLeft())));
    const double perScaledX = double(stored.width()) / scaledWhole.width();
    const double perScaledY = double(stored.height()) / scaledWhole.height();

    const int left = alignDown(static_cast<int>(std::floor(shownPart.left() * perScaledX)),
                               chromaAlignment.width());
    const int top = alignDown(static_cast<int>(std::floor(shownPart.top() * perScaledY)),
                              chromaAlignment.height());
    const int right = alignUp(static_cast<int>(std::ceil(shownPart.right() * perScaledX)),
                              chromaAlignment.width(), stored.width());
    const int bottom = alignUp(static_cast<int>(std::ceil(shownPart.bottom() * perScaledY)),
                               chromaAlignment.height(), stored.height());
    placement.sourceCrop = QRect(left, top, right - left, bottom - top);

    const QRect scaledPart(
        QPoint(nearestPixel(left / perScaledX), nearestPixel(top / perScaledY)),
        QPoint(nearestPixel(right / perScaledX) - 1, nearestPixel(bottom / perScaledY) - 1));
    placement.scaledSize = scaledPart.size();
    placement.destination = box.mapRect(QRectF(scaledPart)).topLeft().toPoint() + target.topLeft();
    return placement;
}

} // namespace tavrin
