#include "storage/NamedProjectFiles.h"

#include "model/ContainedPath.h"
#include "model/StudioProject.h"

#include <QDir>

namespace tavrin {
namespace {

const QString kProjectFolder;
const QString kThumbnailsFolder = QStringLiteral("thumbnails");
const QString kAudioFolder = QStringLiteral("audio");

} // namespace

QString NamedProjectFile::folderIn(const QString& projectFolder) const {
    return folder.isEmpty() ? projectFolder : QDir(projectFolder).filePath(folder);
}

QList<NamedProjectFile> namedFiles(const StudioProject& document) {
    QList<NamedProjectFile> named;
    for (const VideoAsset& clip : document.assets) {
        if (const AssetStorage::Managed* managed = clip.storage.asManaged())
            named.append({kProjectFolder, managed->relativePath});
        if (clip.thumbnailFile)
            named.append({kThumbnailsFolder, *clip.thumbnailFile});
    }
    if (document.voiceover.audioFile)
        named.append({kAudioFolder, *document.voiceover.audioFile});
    return named;
}

QSet<QString> namedProjectFiles(const QString& projectFolder, const StudioProject& document) {
    QSet<QString> named;
    for (const NamedProjectFile& file : namedFiles(document)) {
        if (const std::optional<QString> path =
                pathInsideFolder(file.folderIn(projectFolder), file.name))
            named.insert(QDir::cleanPath(*path));
    }
    return named;
}

} // namespace tavrin
