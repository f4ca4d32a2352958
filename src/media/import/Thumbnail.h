#pragma once

#include <QImage>
#include <QString>
#include <QUuid>

#include <optional>

namespace tavrin {

class ProjectStore;
struct VideoAsset;

// The preview picture of an imported clip: a JPEG in the project's "thumbnails" folder,
// upright, longest side at most 480 pixels, taken a tenth into the clip.
struct Thumbnail {
    static constexpr double kMaxDimension = 480;
    static constexpr double kJPEGQuality = 0.8;

    // A tenth into the clip, never within 0.1 s of its end and never before 0.
    static double time(double duration);
    // The clip id's upper-case UUID text followed by ".jpg".
    static QString fileName(const QUuid& clipID);
    // Where a clip's thumbnail lies, for reading it back. The name comes from the project
    // file, so one that would lead out of the "thumbnails" folder, by its spelling or by a
    // link, counts as no thumbnail.
    static std::optional<QString> path(const ProjectStore& store, const QUuid& projectID,
                                       const VideoAsset& clip);
    static QString folder(const ProjectStore& store, const QUuid& projectID);
};

// Takes the still, encodes it and writes it atomically over any earlier file of that name.
// Throws MediaError: the still's failure, or writeFailed when it cannot be encoded or
// written (nothing is left at the thumbnail path then).
void writeThumbnail(const QString& videoPath, const QString& thumbnailPath, double duration);

// Encodes the picture as JPEG and writes it atomically; throws MediaError (writeFailed).
void writeJPEGFile(const QImage& image, double quality, const QString& path);

} // namespace tavrin
