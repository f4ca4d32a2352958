/*
 * Turns picked files into clips one after another, and failures into sentences, so that one bad
 * file does not end the batch. Each file passes through inspection, then copying or bookmarking,
 * then the thumbnail, and its clip is filled in along the way. The clip's id has to exist before
 * the storage step, because it names the copied file as well as the thumbnail. An importer holds
 * nothing but its thumbnail writer, so the free functions at the end simply build a default one
 * for each call.
 */
#include "media/import/VideoImporter.h"

#include "media/ffmpeg/MediaError.h"
#include "media/import/FileCopy.h"
#include "media/import/Thumbnail.h"
#include "media/import/VideoMeasurement.h"
#include "model/Cancellation.h"
#include "model/UserFacingError.h"
#include "model/UuidText.h"
#include "storage/FileBookmark.h"
#include "storage/FileOperationError.h"
#include "storage/ProjectStore.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace tavrin {

namespace {

const QString kSourceFolder = QStringLiteral("source");
const QString kDefaultExtension = QStringLiteral("mov");

// The cast gives null for an exception of another type, which therefore gets the storage sentence,
// as does a FileOperationError with another cause than folderGone.
QString folderCreationMessage(const std::exception& failure) {
    const auto* file = dynamic_cast<const FileOperationError*>(&failure);
    if (file && file->cause() == FileFailureCause::folderGone)
        return QStringLiteral("The videos couldn\u2019t be imported. The project folder may have "
                              "been moved or deleted.");
    return QStringLiteral("The project folder could not be created. Check available storage.");
}

QString cancelledMessage() {
    return QStringLiteral("The operation was cancelled.");
}

} // namespace

VideoImporter::VideoImporter() : VideoImporter(writeThumbnail) {}

VideoImporter::VideoImporter(ThumbnailWriter writeThumbnail)
    : writeThumbnail_(std::move(writeThumbnail)) {}

ImportOutcome VideoImporter::importVideos(const QStringList& files, const QUuid& projectID,
                                          bool copy, const ProjectStore& store,
                                          std::stop_token token,
                                          const ImportFollowing& following) const {
    ImportOutcome outcome;
    try {
        // Into the project's own folder only: one that is gone is not made again.
        store.ensureProjectSubfolders(projectID);
    } catch (const std::exception& failure) {
        outcome.messages.append(folderCreationMessage(failure));
        return outcome;
    }
    for (const QString& file : files) {
        if (token.stop_requested() || following.stopBeforeNextFile.stop_requested())
            break;
        try {
            // The callback below runs inside the same try, after the append: if it throws, the
            // clip stays in the outcome and a message is added as well.
            outcome.clips.append(importVideo(file, projectID, copy, store, token));
            if (following.clipMade)
                following.clipMade(outcome.clips.constLast());
        } catch (const UserFacingError& error) {
            outcome.messages.append(error.message());
        } catch (const Cancelled&) {
            // A stop noticed inside a file adds this sentence once, since the check at the top of
            // the loop then ends the import.
            outcome.messages.append(cancelledMessage());
        } catch (const std::exception& error) {
            outcome.messages.append(QString::fromUtf8(error.what()));
        }
    }
    return outcome;
}

VideoAsset VideoImporter::importVideo(const QString& file, const QUuid& projectID, bool copy,
                                      const ProjectStore& store, std::stop_token token) const {
    // Inspection comes first so that a refused file leaves no copy behind. The token goes no
    // further than this call: a stop during copying or thumbnail writing is noticed only by the
    // loop in importVideos.
    const VideoMeasurement inspection = inspectVideo(file, std::move(token));
    const QFileInfo picked(file);
    const QDir projectFolder(store.projectFolder(projectID));

    VideoAsset clip;
    clip.id = QUuid::createUuid();
    clip.originalFilename = picked.fileName();
    QString thumbnailSource;
    if (copy) {
        // The suffix is what follows the last dot: "trip.day1.mp4" is stored as "source/<id>.mp4",
        // and a name without a dot gets "mov".
        const QString extension = picked.suffix().isEmpty() ? kDefaultExtension : picked.suffix();
        const QString relativePath = kSourceFolder + u'/' + uuidText(clip.id) + u'.' + extension;
        thumbnailSource = projectFolder.filePath(relativePath);
        copyFileWithoutReplacing(file, thumbnailSource);
        // The clip keeps the path relative to the project folder; the joined path serves only the
        // copy and the thumbnail.
        clip.storage = AssetStorage::managed(relativePath);
    } else {
        // A file that cannot be bookmarked is refused, so a referenced clip carries both a
        // bookmark and an absolute path.
        const std::optional<QByteArray> bookmark = FileBookmark::make(file);
        if (!bookmark)
            throw MediaError(MediaError::Kind::bookmarkFailed, picked.fileName());
        clip.storage = AssetStorage::reference(*bookmark, picked.absoluteFilePath());
        thumbnailSource = picked.absoluteFilePath();
    }
    clip.duration = inspection.duration;
    clip.width = inspection.width;
    clip.height = inspection.height;
    clip.frameRate = inspection.frameRate;
    clip.hasAudio = inspection.hasAudio;

    // From here on nothing refuses the file: a missing thumbnail is only a missing picture.
    const QString thumbnailName = Thumbnail::fileName(clip.id);
    try {
        writeThumbnail_(thumbnailSource,
                        QDir(Thumbnail::folder(store, projectID)).filePath(thumbnailName),
                        inspection.duration);
        // Set only after the writer has returned, so a clip never names a thumbnail whose writing
        // threw.
        clip.thumbnailFile = thumbnailName;
    } catch (const std::exception&) {
    }
    return clip;
}

ImportOutcome importVideos(const QStringList& files, const QUuid& projectID, bool copy,
                           const ProjectStore& store, std::stop_token token,
                           const ImportFollowing& following) {
    return VideoImporter().importVideos(files, projectID, copy, store, std::move(token), following);
}

VideoAsset importVideo(const QString& file, const QUuid& projectID, bool copy,
                       const ProjectStore& store, std::stop_token token) {
    return VideoImporter().importVideo(file, projectID, copy, store, std::move(token));
}

} // namespace tavrin
