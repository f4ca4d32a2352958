#include "studio/support/GeneratedClips.h"

#include <QDir>

namespace tavrin::testing {

VideoAsset addGeneratedClip(StudioProject& project, const ProjectStore& store,
                            const QString& fileName, const fixtures::MovieFixtureOptions& options) {
    store.ensureProjectFolders(project.id);
    const QString relativePath = QStringLiteral("source/") + fileName;
    fixtures::writeMovieFixture(QDir(store.projectFolder(project.id)).filePath(relativePath),
                                options);
    VideoAsset clip;
    clip.id = QUuid::createUuid();
    clip.originalFilename = fileName;
    clip.storage = AssetStorage::managed(relativePath);
    clip.duration = options.duration;
    clip.width = options.width;
    clip.height = options.height;
    clip.frameRate = options.frameRate;
    clip.hasAudio = options.audio;
    project.assets.append(clip);
    return clip;
}

VideoSegment cutOf(const VideoAsset& clip, double start, double end) {
    VideoSegment cut;
    cut.id = QUuid::createUuid();
    cut.assetID = clip.id;
    cut.start = start;
    cut.end = end;
    return cut;
}

} // namespace tavrin::testing
