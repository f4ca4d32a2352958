#pragma once

#include "media/StillSource.h"
#include "media/VideoFrameSource.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QTransform>

namespace tavrin {

// Takes upright stills of one movie, scaled down (never up) until both sides fit in a
// square of the maximum dimension. A still may come from up to 0.25 s before or after the
// moment asked for, which spares decoding up to it; stills taken in time order decode each
// frame at most once.
class StillGrabber : public StillSource {
public:
    // A maximum dimension of 0 or less (or NaN) leaves stills at the movie's own size.
    // Throws MediaError when the movie cannot be opened or has no picture.
    StillGrabber(const QString& path, double maxDimension);

    static constexpr double kTolerance = 0.25;

    // The upright still at (or near) `seconds`, as RGB32.
    // Throws MediaError when no frame can be decoded.
    QImage grab(double seconds) override;
    QSize stillSize() const { return stillSize_; }

    // The size of a still of a picture shown at `upright`, fitted into the square.
    static QSize fittedSize(QSize upright, double maxDimension);

private:
    VideoFrameSource source_;
    QTransform orientation_;
    QSize stillSize_;
    QSize decodedSize_;
};

} // namespace tavrin
