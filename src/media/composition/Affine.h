#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>

namespace tavrin {

// A 2-D affine transform in picture coordinates: origin at the top-left corner, x to the
// right, y downwards (the convention of decoded frames, of the output frame and of QPainter).
// A point (x, y) maps to (a·x + c·y + tx, b·x + d·y + ty).
struct Affine {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static Affine identity() { return {}; }
    static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }

    // This transform first, then next (so A.then(B) maps p to B(A(p))).
    Affine then(const Affine& next) const;

    QPointF map(const QPointF& point) const;
    // The smallest upright rectangle holding the four mapped corners of rect.
    QRectF mapRect(const QRectF& rect) const;

    // The same transform for QPainter, which shares the convention and the element order.
    QTransform toQTransform() const { return QTransform(a, b, c, d, tx, ty); }

    friend bool operator==(const Affine&, const Affine&) = default;
};

} // namespace tavrin
