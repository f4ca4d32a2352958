#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace tavrin {

// The picture as JPEG file data at a quality from 0 to 1; nothing when it cannot be
// encoded (a null picture, for one).
std::optional<QByteArray> encodeJPEG(const QImage& image, double quality);

} // namespace tavrin
