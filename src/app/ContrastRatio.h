#pragma once

#include <QColor>

namespace tavrin {

// The relative luminance of an opaque colour, 0 for black to 1 for white (WCAG 2.1).
double relativeLuminance(const QColor& color);

// The contrast ratio of two opaque colours, from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor& first, const QColor& second);

} // namespace tavrin
