#include "media/import/JPEGEncoding.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

constexpr int kQualitySteps = 100;

} // namespace

std::optional<QByteArray> encodeJPEG(const QImage& image, double quality) {
    if (image.isNull())
        return std::nullopt;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    const double clamped = std::isfinite(quality) ? std::clamp(quality, 0.0, 1.0) : 1.0;
    writer.setQuality(static_cast<int>(std::lround(clamped * kQualitySteps)));
    if (!writer.write(image))
        return std::nullopt;
    return data;
}

} // namespace tavrin
