#include "media/import/Thumbnail.h"

#include "media/ffmpeg/MediaError.h"
#include "media/import/FrameImage.h"
#include "media/import/JPEGEncoding.h"
#include "model/ContainedPath.h"
#include "model/UuidText.h"
#include "model/VideoAsset.h"
#include "storage/AtomicFileWriter.h"
#include "storage/FileOperationError.h"
#include "storage/ProjectStore.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

const QString kFolderName = QStringLiteral("thumbnails");
constexpr double kFraction = 0.1;
constexpr double kEndMargin = 0.1;

MediaError cannotSave() {
    return MediaError(MediaError::Kind::writeFailed,
                      QString::fromUtf8("The file couldn\u2019t be saved."));
}

} // namespace

double Thumbnail::time(double duration) {
    if (!std::isfinite(duration))
        return 0;
    return std::min(std::max(duration - kEndMargin, 0.0), std::max(kFraction * duration, 0.0));
}

QString Thumbnail::fileName(const QUuid& clipID) {
    return uuidText(clipID) + QStringLiteral(".jpg");
}

QString Thumbnail::folder(const ProjectStore& store, const QUuid& projectID) {
    return QDir(store.projectFolder(projectID)).filePath(kFolderName);
}

std::optional<QString> Thumbnail::path(const ProjectStore& store, const QUuid& projectID,
                                       const VideoAsset& clip) {
    if (!clip.thumbnailFile)
        return std::nullopt;
    return readablePathInsideFolder(folder(store, projectID), *clip.thumbnailFile);
}

void writeJPEGFile(const QImage& image, double quality, const QString& path) {
    const std::optional<QByteArray> data = encodeJPEG(image, quality);
    if (!data)
        throw cannotSave();
    try {
        AtomicFileWriter().write(path, *data);
    } catch (const FileOperationError&) {
        throw cannotSave();
    }
}

void writeThumbnail(const QString& videoPath, const QString& thumbnailPath, double duration) {
    const QImage still = frameImage(videoPath, Thumbnail::time(duration), Thumbnail::kMaxDimension);
    writeJPEGFile(still, Thumbnail::kJPEGQuality, thumbnailPath);
}

} // namespace tavrin
