#pragma once

#include "media/ffmpeg/VideoFrameSource.h"
#include "media/import/StillPlan.h"
#include "media/import/StillSource.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QTransform>

#include <optional>
#include <vector>

namespace tavrin {

// Takes upright stills of one movie, scaled down (never up) until both sides fit in a
// square of the maximum dimension. A still may come from up to 0.25 s before or after the
// moment asked for, which spares decoding up to it: it is the key frame in that window
// when there is one, else the first frame that starts in it. Stills taken in time order
// decode each frame at most once.
class StillGrabber : public StillSource {
public:
    // A maximum dimension of 0 or less (or NaN) leaves stills at the movie's own size.
    // Throws MediaError when the movie cannot be opened or has no picture.
    StillGrabber(const QString& path, double maxDimension);

    static constexpr double kTolerance = 0.25;

    // The upright still at (or near) `seconds`, as RGB32.
    // Throws MediaError when no frame can be decoded.
    QImage grab(double seconds) override;
    // The same stills as grab() on a fresh grabber for each time, read in time order by one
    // decoder per core side by side, each going forward through its share of the movie.
    QList<std::optional<QImage>> grabEach(const QList<double>& times,
                                          const std::stop_token& token) override;
    QSize stillSize() const { return stillSize_; }

    // The size of a still of a picture shown at `upright`, fitted into the square.
    static QSize fittedSize(QSize upright, double maxDimension);

private:
    // `then` says whether the pictures after the still are wanted next.
    QImage stillFrom(VideoFrameSource& source, double seconds, VideoFrameSource::Then then) const;
    // Takes the run's stills in order on a decoder of its own, into their places.
    void readRun(const StillPlan& plan, const StillPlan::Run& run, const QList<double>& times,
                 int decoderThreads, const std::stop_token& token,
                 std::vector<std::optional<QImage>>& stills) const;

    QString path_;
    VideoFrameSource source_;
    QTransform orientation_;
    QSize stillSize_;
    QSize decodedSize_;
};

} // namespace tavrin
