/*
 * Decides whether a file can become a clip and, if so, reads its measurements from the loaded
 * source; the first check that fails gives the reason for the refusal.
 */
#include "media/import/VideoMeasurement.h"

#include "media/ffmpeg/MediaError.h"
#include "media/import/MediaSource.h"
#include "media/import/VideoImportError.h"
#include "model/Cancellation.h"

#include <QFileInfo>

#include <cmath>

namespace tavrin {

namespace {

constexpr double kShortestClip = 0.5;

} // namespace

VideoMeasurement inspectVideo(const QString& path, std::stop_token token) {
    const QString filename = QFileInfo(path).fileName();
    throwIfCancelled(token);
    MediaSource source;
    try {
        source = loadSource(path);
    } catch (const MediaError&) {
        throw VideoImportError(VideoImportError::Kind::unsupported, filename);
    }
    // Loading is not given the token, so a stop during it is noticed only here.
    throwIfCancelled(token);
    if (!source.video)
        throw VideoImportError(VideoImportError::Kind::noVideoTrack, filename);
    // A clip lasts as long as its pictures, though the file's sound may run on after them.
    const double duration =
        std::isnan(source.video->duration) ? source.duration : source.video->duration;
    // NaN compares false with everything, so without the finite test a file with no known duration
    // would pass. Exactly 0.5 s is accepted, 0.49 s is not.
    if (!std::isfinite(duration) || duration < kShortestClip)
        throw VideoImportError(VideoImportError::Kind::tooShort, filename);
    const QSize upright = source.video->uprightSize();
    return VideoMeasurement{duration, upright.width(), upright.height(),
                            source.video->nominalFrameRate, source.hasAudio};
}

} // namespace tavrin
