#include "media/support/ReferenceDecoder.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace tavrin::fixtures {

namespace {

constexpr int kToolTimeoutMs = 30000;

} // namespace

std::optional<QImage> ffmpegToolFrame(const QString& path, double seconds) {
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        return std::nullopt;
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("frame.png"));
    QProcess tool;
    tool.start(ffmpeg, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                        QStringLiteral("-ss"), QString::number(seconds, 'f', 6),
                        QStringLiteral("-frames:v"), QStringLiteral("1"), png});
    if (!tool.waitForFinished(kToolTimeoutMs) || tool.exitCode() != 0)
        return QImage();
    return QImage(png, "PNG");
}

} // namespace tavrin::fixtures
