#pragma once

#include <QColor>
#include <QImage>

namespace tavrin::fixtures {

// A distinct colour per frame index (64 before they repeat), for telling decoded frames
// apart.
QColor colourOfFrame(int frame);

// Whether two colours match within the loss of a lossy encode and a colour conversion.
bool similarColour(QColor a, QColor b, int tolerance = 14);

// The frame index whose colour the pixel shows, or -1 when none is close.
int frameIndexOfColour(QColor colour, int frameCount);

// The colour of the pixel at the centre of the picture.
QColor centreColour(const QImage& image);

} // namespace tavrin::fixtures
