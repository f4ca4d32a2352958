/*
 * Composes affine transforms and applies them to points and rectangles. Points act as row vectors,
 * so composition multiplies this matrix by the next one, and mapRect builds on map.
 */
#include "media/composition/Affine.h"

#include <algorithm>
#include <array>

namespace tavrin {

// Order matters: scale(2, 2).then(translation(10, 0)) ends with tx 10, the reverse order with tx
// 20.
Affine Affine::then(const Affine& next) const {
    return {a * next.a + b * next.c,
            a * next.b + b * next.d,
            c * next.a + d * next.c,
            c * next.b + d * next.d,
            tx * next.a + ty * next.c + next.tx,
            tx * next.b + ty * next.d + next.ty};
}

QPointF Affine::map(const QPointF& point) const {
    return {a * point.x() + c * point.y() + tx, b * point.x() + d * point.y() + ty};
}

QRectF Affine::mapRect(const QRectF& rect) const {
    // All four corners are needed, because a rotation or flip can make any of them the outermost.
    const std::array<QPointF, 4> corners{map(rect.topLeft()), map(rect.topRight()),
                                         map(rect.bottomLeft()), map(rect.bottomRight())};
    double left = corners[0].x();
    double right = left;
    double top = corners[0].y();
    double bottom = top;
    for (const QPointF& corner : corners) {
        left = std::min(left, corner.x());
        right = std::max(right, corner.x());
        top = std::min(top, corner.y());
        bottom = std::max(bottom, corner.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

} // namespace tavrin
