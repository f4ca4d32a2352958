#pragma once

#include "model/VideoAsset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <stop_token>

namespace tavrin {

class ProjectStore;

// What an import gave: the new clips in the order of the files, and one sentence per
// file that was refused or failed.
struct ImportOutcome {
    QList<VideoAsset> clips;
    QStringList messages;
};

// How the application follows a running import from another thread, and ends it early.
struct ImportFollowing {
    // Told of each clip as soon as it is made, on the importing thread.
    std::function<void(const VideoAsset& clip)> clipMade;
    // Once stopped, the import ends before the next file; the file being imported is finished.
    std::stop_token stopBeforeNextFile;
};

// Turns picked recordings into clips of a project: each is inspected, copied into the
// project's "source" folder or referenced where it lies, and given a thumbnail.
class VideoImporter {
public:
    using ThumbnailWriter =
        std::function<void(const QString& video, const QString& thumbnail, double duration)>;

    VideoImporter();
    explicit VideoImporter(ThumbnailWriter writeThumbnail);

    // Never throws. Makes the project's media folders first, inside a project folder that
    // must exist (failing that: no clips and one message); stops before the next file once
    // the token is stopped.
    ImportOutcome importVideos(const QStringList& files, const QUuid& projectID, bool copy,
                               const ProjectStore& store, std::stop_token token = {},
                               const ImportFollowing& following = {}) const;
    // One file. Throws VideoImportError, MediaError (copy, bookmark) or Cancelled; a
    // thumbnail that cannot be written only leaves the clip without one.
    VideoAsset importVideo(const QString& file, const QUuid& projectID, bool copy,
                           const ProjectStore& store, std::stop_token token = {}) const;

private:
    ThumbnailWriter writeThumbnail_;
};

// The same with the real thumbnail writer.
ImportOutcome importVideos(const QStringList& files, const QUuid& projectID, bool copy,
                           const ProjectStore& store, std::stop_token token = {},
                           const ImportFollowing& following = {});
VideoAsset importVideo(const QString& file, const QUuid& projectID, bool copy,
                       const ProjectStore& store, std::stop_token token = {});

} // namespace tavrin
