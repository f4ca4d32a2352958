#pragma once

#include <QFont>

namespace tavrin {

// The application's font at a size and weight, as every screen sets its texts. Sizes are
// in layout units (logical pixels), like every other length on screen.
QFont systemFont(double points, QFont::Weight weight = QFont::Normal);

// The fixed-pitch system font at a size (layout units, as above) and weight, for figures that must
// not shift as they change (times, lengths).
QFont monospacedSystemFont(double points, QFont::Weight weight = QFont::Normal);

// The same font with extra space between letters, in pixels.
QFont trackedSystemFont(double points, QFont::Weight weight, double tracking);

// The side in pixels of a symbol drawn beside text of that point size.
int symbolPixelSize(double points);

// The point size symbols take when a caller gives none.
inline constexpr double kDefaultSymbolPoints = 13;

} // namespace tavrin
