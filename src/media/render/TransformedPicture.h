#pragma once

#include "media/composition/Affine.h"

#include <QImage>

struct AVFrame;

namespace tavrin {

// Draws a decoded picture at its stored size onto a premultiplied image through any
// transform (a free rotation or a shear, which no single scale can place), with smooth
// sampling, at `opacity`.
void drawTransformedPicture(const AVFrame* picture, const Affine& transform, double opacity,
                            QImage& frame);

} // namespace tavrin
