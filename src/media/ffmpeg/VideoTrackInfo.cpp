#include "media/ffmpeg/VideoTrackInfo.h"

#include "media/ffmpeg/MediaError.h"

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
    if (!matrix || size < 9 * sizeof(std::int32_t))
        return {};
    return QTransform(matrix[kA] / kFixed16, matrix[kB] / kFixed16, matrix[kC] / kFixed16,
                      matrix[kD] / kFixed16, matrix[kX] / kFixed16, matrix[kY] / kFixed16);
}

double nominalRate(const AVStream* stream) {
    AVRational rate = stream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        return 0;
    return static_cast<double>(static_cast<float>(av_q2d(rate)));
}

double durationOf(const AVStream* stream) {
    if (stream->duration == AV_NOPTS_VALUE || stream->duration <= 0)
        return std::numeric_limits<double>::quiet_NaN();
    const double start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    return (start + static_cast<double>(stream->duration)) * av_q2d(stream->time_base);
}

// Nearest of -1, 0, 1 for a unit matrix entry.
double unitSign(double value) {
    return std::abs(value) < 0.5 ? 0.0 : std::copysign(1.0, value);
}

bool isPictureSide(double side) {
    return side >= 1 && side <= VideoTrackInfo::kLargestSide; // false for NaN
}

} // namespace

QSize VideoTrackInfo::uprightSize() const {
    if (!isPictureSide(naturalWidth) || !isPictureSide(naturalHeight))
        return {};
    const QRectF shown = preferredTransform.mapRect(QRectF(0, 0, naturalWidth, naturalHeight));
    const double width = std::round(std::abs(shown.width()));
    const double height = std::round(std::abs(shown.height()));
    if (!isPictureSide(width) || !isPictureSide(height))
        return {};
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

QTransform VideoTrackInfo::orientation() const {
    const QTransform& t = preferredTransform;
    const double scaleX = std::hypot(t.m11(), t.m12());
    const double scaleY = std::hypot(t.m21(), t.m22());
    if (scaleX == 0 || scaleY == 0)
        return {};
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
    info.duration = durationOf(stream);
    if (info.uprightSize().isEmpty())
        throw MediaError(MediaError::Kind::cannotOpen, QStringLiteral("no picture size"));
    return info;
}

} // namespace tavrin
