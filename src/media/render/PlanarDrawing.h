#pragma once

#include "media/ffmpeg/ChromaShift.h"
#include "media/ffmpeg/Frame.h"
#include "media/render/YCbCrColour.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTransform>

struct AVFrame;

namespace tavrin {

// Drawing on 8-bit 4:2:0 Y'CbCr frames (yuv420p, the encoder's own pictures) without a trip
// through RGB. Y'CbCr is an affine map of R'G'B', so mixing two pictures, or a picture and
// a colour, sample by sample gives what mixing them in RGB and converting would. Areas are
// in luma pixels; a chroma sample stands for 2 x 2 of them.

// Allocates `frame` as a yuv420p picture of `size`, BT.709 limited range, whose rows all have
// room after them for what swscale's vector code may write past a row's end.
void allocatePicture(Frame& frame, QSize size);
// Whether every row of the frame has that room.
bool hasRowRoom(const AVFrame* frame);

// The picture limited to `crop`, sharing its buffers. The crop's left and top lie on whole
// chroma samples.
Frame croppedView(const AVFrame* picture, const QRect& crop);

// Whether the area starts and ends on whole chroma samples.
bool isChromaAligned(const QRect& area);

// Copies a yuv420p picture turned by `orientation` (quarter turns and mirrors) into the
// frame, its top-left pixel at `at`, on whole chroma samples; it must fit in the frame.
void turnInto(const AVFrame* picture, const QTransform& orientation, AVFrame* frame, QPoint at);

// Paints a chroma-aligned area in one colour.
void fillArea(AVFrame* frame, const QRect& area, YCbCrColour colour);

// Moves every sample of a chroma-aligned area toward `colour`, keeping `opacity` of its
// distance: the picture there shown at that opacity over a background of that colour.
void fadeTowards(AVFrame* frame, const QRect& area, YCbCrColour colour, double opacity);

// The shift that makes the chroma of a picture whose top-left pixel lands at `origin` line
// up with the frame's chroma grid.
ChromaShift chromaShiftAt(QPoint origin);

// Lays `picture` (yuv420p, its top-left pixel at `origin` on the frame, its chroma shifted
// by chromaShiftAt(origin)) over the frame within `part`, at `opacity`. Luma is exact; a
// chroma sample only partly inside `part` takes the picture's chroma in proportion.
void blendPicture(const AVFrame* picture, QPoint origin, AVFrame* frame, const QRect& part,
                  double opacity);

} // namespace tavrin
