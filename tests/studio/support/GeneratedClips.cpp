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

} // namespace tavrin::testing
