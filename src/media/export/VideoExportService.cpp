#include "media/export/VideoExportService.h"

#include "media/export/ExportError.h"
#include "media/export/ExportJob.h"
#include "media/export/ExportWorkFolder.h"
#include "media/ffmpeg/MediaError.h"
#include "media/ffmpeg/VideoFrameSource.h"
#include "media/import/MediaSource.h"
#include "model/Cancellation.h"
#include "storage/PosixFileSystemCalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <unistd.h>

namespace tavrin {

namespace {

constexpr qint64 kAudioAllowanceBitsPerSecond = 128000;
constexpr double kBytesPerBit = 0.125;
constexpr qint64 kSpareBytes = 50000000;
constexpr qint64 kBytesPerMB = 1000000;
constexpr char kWorkFileName[] = "export.mp4";

bool isWritableFolder(const QString& folder) {
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

long long neededMB(qint64 estimate) {
    return 2 * estimate / kBytesPerMB + kSpareBytes / kBytesPerMB;
}

// "<domain> <code>: <description>", for the diagnostics log.
QString underlyingText(const std::exception& error) {
    if (const auto* media = dynamic_cast<const MediaError*>(&error))
        return QStringLiteral("MediaError %1: %2")
            .arg(static_cast<int>(media->kind()))
            .arg(media->detail());
    if (const auto* userFacing = dynamic_cast<const UserFacingError*>(&error))
        return QStringLiteral("UserFacingError 0: %1").arg(userFacing->message());
    return QStringLiteral("std::exception 0: %1").arg(QString::fromLocal8Bit(error.what()));
}

// Moves the finished file in under the first name that is free, in one step that never
// replaces: a name taken between the look and the move (another copy of the application
// finishing first) is passed over for the next. Its path, or nothing when it cannot move.
std::optional<QString> moveIntoPlace(const QString& from, const ExportDestination& destination) {
    const QByteArray source = QFile::encodeName(from);
    const PosixFileSystemCalls calls;
    for (long long number = destination.firstFreeNumber();;
         number = destination.firstFreeNumber(number + 1)) {
        const QString target = destination.moviePath(number);
        const int refused =
            calls.renameWithoutReplacing(source.constData(), QFile::encodeName(target).constData());
        if (refused == 0)
            return target;
        if (refused != -EEXIST)
            return std::nullopt;
    }
}

} // namespace

std::optional<qint64> VideoExportService::availableBytes(const QString& folder) {
    const QStorageInfo storage(folder);
    if (!storage.isValid() || !storage.isReady() || storage.bytesAvailable() < 0)
        return std::nullopt;
    return storage.bytesAvailable();
}

VideoExportService::VideoExportService(FileSinkFactory openSink, FreeSpaceProbe freeSpace)
    : openSink_(std::move(openSink)), freeSpace_(std::move(freeSpace)) {}

int VideoExportService::videoBitRate(ExportResolution resolution, ExportQuality quality) {
    const bool high = quality == ExportQuality::high;
    switch (resolution) {
    case ExportResolution::p1080:
        return high ? 10000000 : 5000000;
    case ExportResolution::p720:
        return high ? 6000000 : 3000000;
    }
    return 0;
}

qint64 VideoExportService::estimatedExportBytes(double duration, ExportResolution resolution,
                                                ExportQuality quality) {
    const double bits = double(videoBitRate(resolution, quality) + kAudioAllowanceBitsPerSecond);
    return static_cast<qint64>(bits * duration * kBytesPerBit);
}

ExportResult VideoExportService::exportVideo(const RenderedProject& rendered,
                                             const ExportDestination& destination,
                                             ExportResolution resolution, ExportQuality quality,
                                             const std::function<void(double)>& progress,
                                             std::stop_token token) const {
    const QString folder = QFileInfo(destination.folder()).absoluteFilePath();
    if (!QDir().mkpath(folder) || !isWritableFolder(folder))
        throw ExportError::destinationNotWritable();
    // Partial files of exports that were killed would otherwise stay there for ever; gone
    // before the space check, they count as free.
    ExportWorkFolder::removeAbandoned(folder);
    const qint64 estimate = estimatedExportBytes(rendered.built.duration, resolution, quality);
    if (const std::optional<qint64> free = freeSpace_(folder);
        free && *free < 2 * estimate + kSpareBytes)
        throw ExportError::insufficientDiskSpace(neededMB(estimate));

    // A folder that cannot be made shows up as a job that cannot open its file.
    const ExportWorkFolder work(folder);
    const QString workFile = work.filePath(QLatin1String(kWorkFileName));
    std::optional<ExportJob> job;
    try {
        job.emplace(rendered.built, rendered.captions, workFile, videoBitRate(resolution, quality),
                    progress, openSink_);
    } catch (const std::exception&) {
        throw ExportError::cannotCreateSession();
    }
    try {
        job->run(token);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& error) {
        if (token.stop_requested())
            throw Cancelled();
        if (dynamic_cast<const ExportJob::DiskFull*>(&error))
            throw ExportError::insufficientDiskSpace(neededMB(estimate));
        throw ExportError::failed(underlyingText(error));
    }
    job.reset();
    throwIfCancelled(token);
    const std::optional<QString> destinationPath = moveIntoPlace(workFile, destination);
    if (!destinationPath)
        throw ExportError::destinationNotWritable();
    if (progress)
        progress(1.0);
    return verifyExport(*destinationPath);
}

ExportResult VideoExportService::verifyExport(const QString& path) {
    try {
        const MediaSource source = loadSource(path);
        const qint64 size = QFileInfo(path).size();
        if (!source.video || !(source.duration > 0) || size <= 0)
            throw ExportError::invalidOutput();
        // Playable: its first picture decodes.
        VideoFrameSource(path).frameAt(0);
        const QSize shown = source.video->uprightSize();
        return {path, source.duration, shown.width(), shown.height(), source.hasAudio, size};
    } catch (const std::exception&) {
        throw ExportError::invalidOutput();
    }
}

} // namespace tavrin
