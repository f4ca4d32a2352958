#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace tavrin::fixtures {

// The frame at `seconds` as the ffmpeg command-line tool decodes it (upright, RGB), an
// independent check on our own reading; nothing when the tool is not installed.
std::optional<QImage> ffmpegToolFrame(const QString& path, double seconds);

} // namespace tavrin::fixtures
