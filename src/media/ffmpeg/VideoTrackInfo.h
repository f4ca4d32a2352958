#pragma once

#include <QSize>
#include <QTransform>

#include <limits>

struct AVStream;

namespace tavrin {

// What a movie's picture track says about itself: its stored size, the transform that
// shows it upright and its nominal frame rate.
struct VideoTrackInfo {
    int streamIndex = -1;
    int naturalWidth = 0;
    int naturalHeight = 0;
    // The display matrix in the y-down convention: x' = m11 x + m21 y + dx. A portrait
    // phone recording stored as landscape carries a quarter turn clockwise.
    QTransform preferredTransform;
    // Frames per second as the file states it, through single precision like the
    // platform's own track reader.
    double nominalFrameRate = 0;
    // Seconds from the file's time 0 to the end of the track's last picture; NaN when the
    // track states no length of its own. Sound may run on after it.
    double duration = std::numeric_limits<double>::quiet_NaN();

    // The longest side of a picture we take on, stored or shown.
    static constexpr int kLargestSide = 16384;

    // The size of the picture as shown: the stored rectangle under the transform,
    // each side rounded to the nearest pixel. Empty when that is no picture we can show:
    // no stored size, a transform that collapses it, or a side longer than kLargestSide.
    QSize uprightSize() const;
    // The transform's rotation or mirroring alone (no scale, no translation), to turn a
    // decoded picture of any size upright with QImage::transformed.
    QTransform orientation() const;

    // Throws MediaError (cannotOpen) when the stream's picture has no size we can show.
    static VideoTrackInfo fromStream(const AVStream* stream, int index);
};

} // namespace tavrin
