/*
 * Reads a video stream's stored size, display matrix and frame rate into a VideoTrackInfo, then
 * derives from them how the picture looks once turned upright. fromStream fills the fields through
 * the two local helpers; uprightSize and orientation later work on the stored fields alone and
 * need no stream.
 */
#include "media/VideoTrackInfo.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <QRectF>

#include <cmath>

namespace tavrin {

namespace {

constexpr double kFixed16 = 65536.0;
// Display matrix entries: a b u / c d v / x y w, with a..d, x, y in 16.16 fixed point.
constexpr int kA = 0, kB = 1, kC = 3, kD = 4, kX = 6, kY = 7;

QTransform displayTransform(const AVStream* stream) {
    size_t size = 0;
    const auto* matrix = reinterpret_cast<const std::int32_t*>(
        av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size));
    // Nine 32-bit entries make 36 bytes; without a complete matrix the picture counts as unturned,
    // since a default QTransform is the identity.
    if (!matrix || size < 9 * sizeof(std::int32_t))
        return {};
    return QTransform(matrix[kA] / kFixed16, matrix[kB] / kFixed16, matrix[kC] / kFixed16,
                      matrix[kD] / kFixed16, matrix[kX] / kFixed16, matrix[kY] / kFixed16);
}

double nominalRate(const AVStream* stream) {
    AVRational rate = stream->avg_frame_rate;
    // The average rate is preferred; r_frame_rate stands in when it is unset, and 0 tells callers
    // that neither is known.
    if (rate.num <= 0 || rate.den <= 0)
        rate = stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        return 0;
    // Passing through float cuts the rate to single precision, so 30000/1001 comes back as the
    // float nearest 29.97003.
    return static_cast<double>(static_cast<float>(av_q2d(rate)));
}

// Nearest of -1, 0, 1 for a unit matrix entry.
double unitSign(double value) {
    return std::abs(value) < 0.5 ? 0.0 : std::copysign(1.0, value);
}

} // namespace

QSize VideoTrackInfo::uprightSize() const {
    // A quarter turn swaps the sides: 1920x1080 under (0, 1, -1, 0) gives 1080x1920.
    const QRectF shown = preferredTransform.mapRect(QRectF(0, 0, naturalWidth, naturalHeight));
    return QSize(static_cast<int>(std::round(std::abs(shown.width()))),
                 static_cast<int>(std::round(std::abs(shown.height()))));
}

QTransform VideoTrackInfo::orientation() const {
    const QTransform& t = preferredTransform;
    const double scaleX = std::hypot(t.m11(), t.m12());
    const double scaleY = std::hypot(t.m21(), t.m22());
    // A row of zero length has no direction and would divide by zero below, so the identity is
    // returned.
    if (scaleX == 0 || scaleY == 0)
        return {};
    // Dividing by the row length removes scaling before snapping, so a row (0, 2) becomes (0, 1).
    // Translation is dropped.
    return QTransform(unitSign(t.m11() / scaleX), unitSign(t.m12() / scaleX),
                      unitSign(t.m21() / scaleY), unitSign(t.m22() / scaleY), 0, 0);
}

VideoTrackInfo VideoTrackInfo::fromStream(const AVStream* stream, int index) {
    VideoTrackInfo info;
    info.streamIndex = index;
    info.naturalWidth = stream->codecpar->width;
    info.naturalHeight = stream->codecpar->height;
    info.preferredTransform = displayTransform(stream);
    info.nominalFrameRate = nominalRate(stream);
    return info;
}

} // namespace tavrin
