/*
 * Fits the upright size into the limit once, then has each still decoded straight to that size and
 * turned afterwards, so the turn handles only the small picture.
 */
#include "media/StillGrabber.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

// Stills jump about and need few frames each: a short decoder pipeline answers sooner than
// one thread per core.
constexpr int kStillDecoderThreads = 2;

} // namespace

// A zero m11 means a quarter turn, so width and height swap before decoding: a 270x480 still is
// decoded as 480x270.
StillGrabber::StillGrabber(const QString& path, double maxDimension)
    : source_(path, kStillDecoderThreads), orientation_(source_.track().orientation()),
      stillSize_(fittedSize(source_.track().uprightSize(), maxDimension)),
      decodedSize_(orientation_.m11() == 0 ? stillSize_.transposed() : stillSize_) {}

QSize StillGrabber::fittedSize(QSize upright, double maxDimension) {
    if (upright.isEmpty())
        return QSize(1, 1);
    double scale = 1.0;
    if (maxDimension > 0)
        scale = std::min({1.0, maxDimension / upright.width(), maxDimension / upright.height()});
    // A very thin side keeps one pixel: 4000x2 limited to 400 gives 400x1.
    return QSize(std::max(1, static_cast<int>(std::round(upright.width() * scale))),
                 std::max(1, static_cast<int>(std::round(upright.height() * scale))));
}

QImage StillGrabber::grab(double seconds) {
    const QImage decoded =
        source_.imageAt(seconds, decodedSize_, QImage::Format_RGB32, {kTolerance, kTolerance});
    if (orientation_.isIdentity())
        return decoded;
    return decoded.transformed(orientation_);
}

} // namespace tavrin
