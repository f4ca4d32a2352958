#pragma once

#include "media/ffmpeg/Frame.h"

#include <QImage>
#include <QSize>
#include <QTransform>

#include <cstdint>

struct AVFrame;

namespace tavrin {

// Turning pictures by quarter turns and mirrors (a transform with unit entries), pixel for
// pixel, into buffers that are reused from frame to frame.

// Copies a grid of `size` pixels of `bytesPerPixel` bytes (1, 2 or 4) turned by
// `orientation`; the destination holds the turned size (width and height exchanged by a
// quarter turn).
void orientPixels(const std::uint8_t* source, int sourceStride, QSize size,
                  std::uint8_t* destination, int destinationStride, const QTransform& orientation,
                  int bytesPerPixel);

// Whether a decoded picture can be turned plane by plane before it is scaled: planar,
// 8 or 16 bits per sample, chroma subsampled alike in both directions (4:2:0, 4:4:4).
bool canOrientPlanes(const AVFrame* picture);

// The picture turned into `destination`, which is (re)allocated when its format or size
// differs; colour tags are copied.
void orientPlanes(const AVFrame* picture, const QTransform& orientation, Frame& destination);

// A 32-bit image turned into `destination`, which is reallocated (padded) when its size or
// format differs.
void orientImage(const QImage& source, const QTransform& orientation, QImage& destination);

} // namespace tavrin
