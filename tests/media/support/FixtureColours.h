#pragma once

#include "media/support/MovieFixture.h"

#include <QColor>
#include <QImage>
#include <QSize>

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

// A movie whose every frame is one colour of its own (no marker), at 30 fps with a key
// frame exactly every `keyFrameInterval` frames and the encoder's B-frames between them.
MovieFixtureOptions colouredFrames(QSize size, double duration, int keyFrameInterval);

} // namespace tavrin::fixtures
