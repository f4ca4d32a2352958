#pragma once

#include <QSize>

struct AVFrame;

namespace tavrin {

// How many pixels share one chroma sample in each direction: 2 x 2 for 4:2:0, 1 x 1 for
// 4:4:4 and for formats without subsampled chroma.
QSize chromaAlignment(const AVFrame* picture);

} // namespace tavrin
